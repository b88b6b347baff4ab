#include "Player/GameUtils.h"

#include <mutex>
#include <new>

#include "Online/FacebookHelper.h"
#include "Player/GameDataParser.h"
#include "Shell/MiscAdapter.h"

namespace {
std::mutex _guMutex;
GameUtils* _guInstance = nullptr;
}  // namespace

GameUtils* GameUtils::getInstance() {
    std::lock_guard<std::mutex> lock(_guMutex);
    if (!_guInstance) _guInstance = new (std::nothrow) GameUtils();
    return _guInstance;
}

void GameUtils::initGameUtilDataFromGameData(Json::Value section) {
    using P = GameDataParser;
    // A missing section reads like one without members: no reward, no forced update.
    if (!section.isNull() && !P::expectObject(section, "GameUtils")) return;
    if (section.isNull()) P::reportProblem("GameUtils", "missing");

    GameUtils* self = getInstance();
    // A negative reward would take coins from the player for linking Facebook.
    const int reward = P::readNonNegativeInt(P::member(section, "facebookLoginCoinReward"),
                                             "GameUtils.facebookLoginCoinReward", 0);
    self->setFacebookLoginRewards(reward);
    FacebookHelper::getInstance()->setFBLoginCoinReward(reward);

    // Unreadable, the check cannot ask anyone to update: an update popup the player cannot get past
    // would be worse than an old build running on.
    const int lastVersionToUpdate = P::readInt(P::member(section, "updateEnabledAndroidVersion"),
                                               "GameUtils.updateEnabledAndroidVersion", 0);
    if (MiscAdapter::getInstance()->getGameVersion() <= lastVersionToUpdate) self->setForceUpdateStatus(true);
}

void GameUtils::resetForTests() {
    GameUtils* self = getInstance();
    self->forceUpdate_ = false;
    self->facebookLoginReward_ = 0;
}
