/*
 * Shows a loading label while it works through the start-up tasks in a fixed order, then hands
 * over to the quest or to a round. The frame update issues the current task when none is out; its
 * answer reaches finishTask, which notes a failure, moves `task_` on and clears `issued_`, so the
 * next frame issues the next one. `issued_` thus marks a task in flight and keeps two from running
 * at once.
 */
#include "desktop/DesktopStartScene.h"

#include <string>

#include "Online/ParseHelper.h"
#include "Player/UserData.h"
#include "PrimaryRound/GameplayScene.h"
#include "desktop/DesktopQuestEntry.h"
#include "engine/core/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/TransitionFade.h"
#include "engine/text/Label.h"

namespace {
// The loading scene's title font; a plain label is all this screen needs.
const char* const kFont = "Fonts/TC_Bold.TTF";
constexpr float kFontSize = 40.f;
}  // namespace

DesktopStartScene* DesktopStartScene::create() {
    return engine::createAutoreleased<DesktopStartScene>([](DesktopStartScene* s) { return s->init(); });
}

bool DesktopStartScene::init() {
    if (!engine::Scene::init()) return false;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    // The label is optional: if it cannot be made, the chain still runs.
    if (engine::Label* label = engine::Label::createWithTTF(kLoadingText, kFont, kFontSize)) {
        label->setName(kLabelName);
        label->setPosition(visible.width / 2, visible.height / 2);
        addChild(label);
    }
    scheduleUpdate();
    return true;
}

const char* DesktopStartScene::taskName(Task task) {
    switch (task) {
        case Task::TuningData:
            return "tuning data";
        case Task::AnonymousUser:
            return "anonymous user";
        case Task::RefreshUser:
            return "user refresh";
        case Task::GameObject:
            return "game object";
        case Task::Record:
            return "player record";
        case Task::Done:
            return "round";
    }
    return "?";
}

GameplayScene* DesktopStartScene::getRound() const {
    return round_.get();
}

void DesktopStartScene::update(float) {
    // Tasks start from the frame loop, never inside an answer, so a host that answers at once cannot
    // run the whole chain (and the scene change) inside one call.
    if (!issued_) startTask();
}

void DesktopStartScene::startTask() {
    // Set before the call, since a host may answer inside it. finishTask would drop an answer that
    // came with `issued_` still false, and the chain would then wait forever.
    issued_ = true;
    ParseHelper* parse = ParseHelper::getInstance();
    const auto ok = callfunc_selector(DesktopStartScene::taskSucceeded);
    const auto bad = callfunc_selector(DesktopStartScene::taskFailed);
    switch (task_) {
        case Task::TuningData:
            parse->getGameDataFromParse(this, ok, bad);
            break;
        case Task::AnonymousUser:
            parse->enableAutomaticAnonymousUser(this, ok, bad);
            break;
        case Task::RefreshUser:
            parse->refreshUser(this, ok, bad);
            break;
        case Task::GameObject:
            parse->initUserGameObject(this, ok, bad);
            break;
        case Task::Record:
            // Missing members read as a new player's, so even without a game object the record is sane.
            UserData::getInstance()->initDataFromParseUserGameObject();
            // Filling the record gets no answer from the backend, so the step reports its own
            // success.
            finishTask(true);
            break;
        case Task::Done:
            // `issued_` stays true from here on, so the hand-over runs once even if another update
            // should come.
            unscheduleUpdate();
            startRound();
            break;
    }
}

void DesktopStartScene::taskSucceeded() {
    finishTask(true);
}

void DesktopStartScene::taskFailed() {
    finishTask(false);
}

void DesktopStartScene::finishTask(bool succeeded) {
    // Without this check a stray answer would move `task_` past a task that has not been started.
    if (!issued_ || task_ == Task::Done) {
        ENGINE_LOG_WARN("start: an answer came with no task out; ignored");
        return;
    }
    if (!succeeded) {
        ENGINE_LOG_ERROR("start: the %s task failed; going on offline with the local record",
                         taskName(task_));
        failed_.push_back(taskName(task_));
    }
    // Relies on the enumerators standing in running order with Done last: GameObject (3) becomes
    // Record (4). The check above keeps the value from going past Done.
    task_ = static_cast<Task>(static_cast<int>(task_) + 1);
    issued_ = false;
}

void DesktopStartScene::startRound() {
    if (DesktopQuestEntry::isEnabled()) {
        std::string why;
        // The quest replaces this screen itself, so `round_` stays empty on this path.
        if (DesktopQuestEntry::openQuest(&why)) return;
        ENGINE_LOG_WARN("start: no quest yet: %s; a round instead", why.c_str());
    }
    GameplayScene* round = GameplayScene::create();
    if (!round) {
        ENGINE_LOG_ERROR("start: the round scene could not be made; staying on the start screen");
        return;
    }
    round_ = round;
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(kFadeSeconds, round, engine::Color3B::BLACK));
    round->InitSceneComponents(kFirstWorld);
}
