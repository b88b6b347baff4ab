#pragma once
// A backend and activity host for whole-flow tests: every method the game calls on "ParseManager" and
// "AppActivity" is there (through the harness's scriptable hosts), reads answer the game's own
// defaults (a new player), and the test answers each asynchronous request when it chooses, as the
// phone's host would, through the game's natives.

#include <json/json.h>

#include <string>
#include <vector>

#include "Online/ParseHelper.h"
#include "desktop/DesktopAppActivity.h"
#include "desktop/DesktopParseManager.h"
#include "desktop/DesktopTestSupport.h"
#include "engine/host/HostBridge.h"
#include "engine/host/HostList.h"
#include "engine/testing/TestApp.h"
#include "engine/testing/TestHost.h"

namespace test_support {

class ScriptedBackend {
public:
    static constexpr const char* kUserId = "player-1";

    explicit ScriptedBackend(engine::testing::TestApp& app)
        : parse_(app.host(DesktopParseManager::kClassName)),
          activity_(app.host(DesktopAppActivity::kClassName)) {
        for (const auto& [method, signature] : DesktopParseManager::methodKeys())
            parse_.addMethod(method, signature);
        for (const auto& [method, signature] : DesktopAppActivity::methodKeys())
            activity_.addMethod(method, signature);
        // Reads give back the default they are asked with: a new player's record.
        for (const char* getter : {"getIntValueInUserGameObject", "getfloatValueInUserGameObject",
                                   "getBoolValueInUserGameObject", "getStringValueInUserGameObject"}) {
            for (const auto& [method, signature] : DesktopParseManager::methodKeys()) {
                if (method != getter) continue;
                parse_.setAnswer(method, signature, [](const std::vector<engine::HostValue>& args) {
                    return args.size() > 1 ? args[1] : engine::HostValue();
                });
            }
        }
        parse_.setAnswer("getUserID", "()Ljava/lang/String;", engine::HostValue(std::string(kUserId)));
        tuning_ = desktoptest::shippedTuningTexts();
    }

    engine::testing::TestHost& parse() { return parse_; }
    engine::testing::TestHost& activity() { return activity_; }

    /// \brief The tuning texts the next delivery sends (the shipped set to start with).
    std::vector<std::string>& tuning() { return tuning_; }
    /// \brief Sets one member of a section of the tuning data ("World", "primaryRoundTime", 5).
    void setTuning(int slot, const std::string& section, const std::string& key, const Json::Value& value) {
        Json::Value doc;
        Json::CharReaderBuilder builder;
        std::string errors;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        const std::string& text = tuning_[static_cast<size_t>(slot)];
        if (!reader->parse(text.data(), text.data() + text.size(), &doc, &errors)) return;
        doc[section][key] = value;
        tuning_[static_cast<size_t>(slot)] = Json::writeString(Json::StreamWriterBuilder(), doc);
    }

    size_t asked(const char* method) const { return parse_.callCount(method); }

    // ---- the answers, through the game's natives ----------------------------------------------------

    void answerGameData(bool ok) {
        if (ok) {
            native(
                "ParseManager.gameDataCallBack",
                {engine::HostValue(engine::HostList::createWithStrings(tuning_)), engine::HostValue(true)});
        } else {
            native("ParseManager.gameDataCallBack", {engine::HostValue::null(), engine::HostValue(false)});
        }
    }
    void answerAnonymousUser(bool ok) { native("ParseManager.enableAutomaticAnonymousUserCallBack", {ok}); }
    void answerRefreshUser(bool ok) { native("ParseManager.refreshUserCallback", {ok}); }
    /// \brief 1: a game object was loaded or made; 0 or less: it could not be.
    void answerGameObject(int status) { native("ParseManager.initGameObjectCallback", {status}); }
    void answerSave(bool ok) { native("ParseManager.saveUserGameObjectCallback", {ok}); }
    void answerFacebookLink(bool ok) { native("ParseManager.linkCurrentUserWithFacebookCallBack", {ok}); }

    /// \brief Fills every catalogue from the tuning texts, as the loading screen's first stage does.
    void deliverTuning() {
        engine::RefPtr<desktoptest::Asker> asker(new desktoptest::Asker());
        asker->release();
        ParseHelper::getInstance()->getGameDataFromParse(asker.get(),
                                                         callfunc_selector(desktoptest::Asker::onSuccess),
                                                         callfunc_selector(desktoptest::Asker::onFailure));
        answerGameData(true);
    }

private:
    static void native(const char* name, std::vector<engine::HostValue> args) {
        engine::HostBridge::getInstance()->invokeNative(name, args);
    }

    engine::testing::TestHost& parse_;
    engine::testing::TestHost& activity_;
    std::vector<std::string> tuning_;
};

}  // namespace test_support
