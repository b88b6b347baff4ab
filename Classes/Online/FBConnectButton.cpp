/*
 * Builds the button that offers the Facebook link, with a title at the top edge and the reward
 * with its coin at the bottom. The children are placed from the button's own size, so they follow
 * the artwork. A text or coin that cannot be created is left out, and the coin depends on the
 * reward text; only a missing button makes the result null.
 */
#include "Online/FBConnectButton.h"

#include <string>

#include "Online/FacebookHelper.h"
#include "engine/core/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace {
constexpr const char* kTitle = "CONNECT TO FACEBOOK!";
constexpr const char* kCoinIcon = "Common/coins.png";
constexpr float kTitleSize = 36.f;
constexpr float kRewardSize = 32.f;
// Room between the texts and the button's edges, and between the reward and its coin.
constexpr float kInset = 8.f;
}  // namespace

engine::ui::Button* FBConnectButton::create(engine::Ref* target, engine::ui::Widget::SEL_TouchEvent handler) {
    engine::ui::Button* button = engine::ui::Button::create(kImage, kImage, kImage);
    if (!button) return nullptr;
    button->setName(kName);
    button->setAnchorPoint(engine::Vec2(0.5f, 0.f));
    button->addTouchEventListener(target, handler);

    const engine::Size size = button->getContentSize();
    if (engine::ui::Text* title = engine::ui::Text::create(kTitle, kFont, kTitleSize)) {
        title->setAnchorPoint(engine::Vec2(0.5f, 1.f));
        title->setPosition(size.width / 2, size.height - kInset);
        button->addChild(title);
    }
    // The reward is read once, here; a later change does not reach a button already made.
    const std::string earn =
        engine::stringFormat("Earn %d", FacebookHelper::getInstance()->getFBLoginCoinReward());
    if (engine::ui::Text* reward = engine::ui::Text::create(earn, kFont, kRewardSize)) {
        reward->setAnchorPoint(engine::Vec2(0.5f, 0.f));
        reward->setPosition(size.width / 2, kInset);
        button->addChild(reward);
        if (engine::Sprite* coin = engine::Sprite::create(kCoinIcon)) {
            const engine::Size text = reward->getContentSize();
            coin->setAnchorPoint(engine::Vec2(0.f, 0.5f));
            // The reward is centred, so its right end lies half its width past the middle. On a
            // button 400 wide with a text 100 wide, the coin starts at 200 + 50 + 8 = 258.
            coin->setPosition(size.width / 2 + text.width / 2 + kInset, kInset + text.height / 2);
            button->addChild(coin);
        }
    }
    return button;
}
