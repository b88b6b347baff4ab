#pragma once
// Local players on the desktop host, for the tests of the leaderboards and of billing: a player signed
// in as the loading steps do it, and local players each one a run of the program with its own profile,
// signed in, with a grand total saved, and linked with Facebook when named.

#include <memory>
#include <string>

#include "Online/ParseHelper.h"
#include "desktop/DesktopHost.h"
#include "desktop/DesktopStore.h"
#include "engine/testing/TestApp.h"

namespace desktoptest {

/// The loading steps of a player on the installed host: the anonymous user, then the game object, each
/// answered within `frames` frames.
inline void signIn(engine::testing::TestApp& app, int frames = 1) {
    ParseHelper* parse = ParseHelper::getInstance();
    parse->enableAutomaticAnonymousUser(nullptr, nullptr, nullptr);
    app.stepFrames(frames);
    parse->initUserGameObject(nullptr, nullptr, nullptr);
    app.stepFrames(frames);
}

/// Replaces `host` by a host playing as `profile`, signs in, saves `total` as the grand total and, with a
/// `facebookName`, links the player with Facebook under it. The player's id as the boards show it.
inline std::string addLocalPlayer(engine::testing::TestApp& app, std::unique_ptr<DesktopHost>& host,
                                  const std::string& profile, int total,
                                  const std::string& facebookName = "") {
    host.reset();
    DesktopOptions options;
    options.setProfile(profile);
    if (!facebookName.empty()) options.setFacebookName(facebookName);
    host = std::make_unique<DesktopHost>(options);
    host->install();
    signIn(app);
    ParseHelper* parse = ParseHelper::getInstance();
    parse->saveIntValueInUserGameObject("grandTotalScore", total);
    parse->saveUserGameObjectEventually();
    if (!facebookName.empty()) {
        parse->linkCurrentUserWithFacebook(nullptr, nullptr);
        app.stepFrames(1);
    }
    DesktopStore::User user;
    host->store().findUser(parse->getUserId(), user);
    return user.facebookId.empty() ? user.id : user.facebookId;
}

}  // namespace desktoptest
