// The level-up screen over a round's completion: its picture the first time in a run, a moment to read
// it, then COLLECT; the coins fly and the completion panel carries on.

#include "Player/LevelupScene.h"
#include "Player/UserData.h"
#include "PrimaryRound/GameplayScene.h"
#include "PrimaryRound/RoundComplete.h"
#include "desktop/DesktopAutoplay.h"
#include "desktop/autoplay/Driver.h"
#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/ui/Button.h"

namespace autoplay {

namespace {

// Frames a player looks at the level reached before collecting.
constexpr int kReadFrames = 45;

class LevelupDriver final : public Driver {
public:
    const char* name() const override { return "levelup"; }

    bool recognise(engine::Scene* scene, DesktopAutoplay&) override {
        round_ = dynamic_cast<GameplayScene*>(scene);
        return round_.get() != nullptr;
    }

    bool play(DesktopAutoplay& bot) override {
        GameplayScene* round = round_.get();
        RoundComplete* panel = round ? round->getRoundComplete() : nullptr;
        LevelupScene* screen = panel ? panel->getLevelupScene() : nullptr;
        if (!screen) return false;
        if (screen != seen_.get()) {
            seen_ = screen;
            seenAt_ = bot.getFrames();
        }
        // The coins are flying: the screen goes by itself.
        if (screen->isCollected()) return true;
        // A moment to read; should a press miss, it is tried again after another.
        if (bot.isTouching() || bot.getFrames() - seenAt_ < kReadFrames) return true;
        seenAt_ = bot.getFrames();
        if (!shot_) {
            shot_ = true;
            bot.shoot("levelup");
        }
        engine::ui::Button* collect = screen->getCollectButton();
        if (!collect) {
            bot.fail("the level-up screen has no COLLECT button");
            return true;
        }
        bot.say(engine::stringFormat("autoplay: level %d reached, collecting %d coins",
                                     UserData::getInstance()->getCurrentLevel(), screen->getReward()));
        bot.press(collect);
        bot.count("level-ups collected");
        return true;
    }

private:
    engine::WeakPtr<GameplayScene> round_;
    engine::WeakPtr<LevelupScene> seen_;
    int64_t seenAt_ = -1;
    bool shot_ = false;
};

}  // namespace

std::unique_ptr<Driver> makeLevelupDriver() {
    return std::make_unique<LevelupDriver>();
}

}  // namespace autoplay
