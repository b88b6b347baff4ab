/*
 * Creating the node builds a burst of coin sprites, each with its own timed flight to the counter.
 * Every landing removes its coin and reports to a shared count, and the landing that completes the
 * count runs the finish callback and removes the node. The callback therefore has to be set before
 * the last coin lands.
 */
#include "PrimaryRound/CoinCollect.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/EaseBackIn.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "engine/audio/AudioEngine.h"
#include "engine/scene/Director.h"
#include "engine/scene/SpriteFrameCache.h"

CoinCollect* CoinCollect::create() {
    return engine::createAutoreleased<CoinCollect>([](CoinCollect* c) { return c->init(); });
}

bool CoinCollect::init() {
    if (!engine::Sprite::init()) return false;
    initCoinAnimation();
    return true;
}

void CoinCollect::setAnimationFinishCallback(engine::Ref* target, engine::SEL_CallFunc selector) {
    finished_ = engine::CallbackPair<engine::SEL_CallFunc>(target, selector);
}

void CoinCollect::initCoinAnimation() {
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kAtlas);
    const engine::Size window = engine::Director::getInstance()->getVisibleSize();
    const engine::Vec2 centre(window.width / 2, window.height / 2);
    const engine::Vec2 counter(0.15f * window.width, 0.95f * window.height);
    // The actions hold only weak pointers, so a flight keeps neither the node nor its own coin
    // alive.
    engine::WeakPtr<CoinCollect> self(this);

    for (int i = 0; i < kCoinCount; ++i) {
        // A coin whose frame is missing still flies (empty), so the count and the callback hold.
        engine::Sprite* coin = engine::Sprite::createWithSpriteFrameName(kCoinFrame);
        if (!coin) coin = engine::Sprite::create();
        if (!coin) continue;
        coin->setScale(0.7f);
        coin->setPosition(centre);
        engine::WeakPtr<engine::Sprite> flying(coin);
        // Each coin flies 0.05 s longer than the one before, from 0.5 s up to 0.95 s, so they
        // leave together and land one by one.
        coin->runAction(engine::Sequence::create(
            engine::EaseBackIn::create(engine::MoveTo::create(0.5f + 0.05f * static_cast<float>(i), counter)),
            engine::CallFunc::create([self, flying] {
                if (engine::Sprite* c = flying.get()) c->removeFromParent();
                if (CoinCollect* owner = self.get()) owner->coinArrived();
            }),
            nullptr));
        addChild(coin);
        engine::AudioEngine::getInstance()->playEffect(kCoinSound);
    }
}

void CoinCollect::coinArrived() {
    if (++coinsArrived_ != kCoinCount) return;
    // The callback or the removal may drop the last reference; stay alive to the end of this call.
    engine::RefPtr<CoinCollect> keep(this);
    // Runs before the removal, so the target is called before the node takes itself off its
    // parent.
    finished_.run();
    removeFromParent();
}
