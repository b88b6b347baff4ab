#pragma once
// What the scenarios played against the desktop host share: a returning player, the whole program
// started with one host service answering as a case says, waiting for the screen that settles after a
// fade, and the cloud record the host keeps.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <string>

#include "Menus/MenuScene.h"
#include "Objectives/TutorialManager.h"
#include "Online/ParseAdapter.h"
#include "Online/ParseAdapterJni.h"
#include "PrimaryRound/HUD.h"
#include "Shell/AppDelegate.h"
#include "desktop/DesktopHost.h"
#include "desktop/DesktopParseManager.h"
#include "desktop/DesktopTestSupport.h"
#include "desktop/DesktopValue.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "engine/storage/StoredSettings.h"
#include "engine/testing/TestApp.h"

namespace test_support {

/// \brief One way a host service answers, for a scenario run once per way.
struct HostCase {
    const char* name;
    DesktopOptions::Outcome outcome;
    int delayFrames;
    bool answered;  // the host answers at all
    bool paid;      // and the answer pays
};

/// Printed by name, in test listings and failures.
inline void PrintTo(const HostCase& c, std::ostream* out) {
    *out << c.name;
}

/// \brief The fixture of a scenario played through the whole program against the desktop host, once
/// per case `Case`. The player has played before: welcomed once and every tutorial seen, so nothing
/// comes between the menu and the screens under test.
template <typename Case>
class HostScenarioTest : public ::testing::TestWithParam<Case> {
protected:
    static constexpr int kPatienceFrames = 60 * 30;

    HostScenarioTest() {
        HUD::destroyInstanceForTests();
        ParseAdapterJni::registerNativeCallbacks();
        ParseAdapter::getInstance()->getParseJNIInstance()->clearPendingForTests();
        options_.setTuningDir(desktoptest::shippedTuningDir());
        engine::StoredSettings::getInstance()->setBoolForKey(MenuScene::kWelcomeFlagKey, true);
        for (int id = 0; id < kTutorialCount; ++id)
            TutorialManager::getInstance()->setTutorialAsShown(static_cast<TutorialID>(id));
    }
    ~HostScenarioTest() override {
        if (host_) host_->uninstall();
        ParseAdapter::getInstance()->getParseJNIInstance()->clearPendingForTests();
        HUD::destroyInstanceForTests();
    }

    /// \brief The program's start with `service` answering `outcome` after `delayFrames`; a new
    /// player's cloud record starts with `firstRecord`. False when the program would not start.
    bool launch(DesktopOptions::Service service, DesktopOptions::Outcome outcome, int delayFrames,
                std::map<std::string, DesktopValue> firstRecord = {}) {
        DesktopOptions::Plan plan;
        plan.outcome = outcome;
        plan.delayFrames = delayFrames;
        options_.setPlan(service, plan);
        host_ = std::make_unique<DesktopHost>(options_);
        if (!firstRecord.empty()) host_->parseManager().setNewObjectFields(std::move(firstRecord));
        host_->install();
        return delegate_.applicationDidFinishLaunching();
    }

    /// \brief The running scene, or null while a fade is still on its way to it.
    engine::Scene* settledScene() const {
        engine::Scene* shown = engine::Director::getInstance()->getRunningScene();
        return dynamic_cast<engine::TransitionFade*>(shown) ? nullptr : shown;
    }

    /// \brief Steps frame by frame until `done` holds, for at most half a minute; whether it holds.
    template <typename Pred>
    bool stepUntil(Pred done) {
        for (int i = 0; i < kPatienceFrames; ++i) {
            if (done()) return true;
            app_.stepFrames(1);
        }
        return done();
    }

    /// \brief Steps until the settled scene's first child is a `Screen` for which `ready` holds, and
    /// returns it; what stood there last (null when no `Screen`) if it never did.
    template <typename Screen, typename Ready>
    Screen* waitForScreen(Ready ready) {
        Screen* screen = nullptr;
        stepUntil([&] {
            engine::Scene* shown = settledScene();
            screen = shown && !shown->getChildren().empty()
                         ? dynamic_cast<Screen*>(shown->getChildren().front())
                         : nullptr;
            return screen && ready(screen);
        });
        return screen;
    }
    template <typename Screen>
    Screen* waitForScreen() {
        return waitForScreen<Screen>([](Screen*) { return true; });
    }

    /// \brief A member of the cloud record the host keeps, or null when it has none.
    const DesktopValue* stored(const std::string& key) const {
        const auto& fields = host_->parseManager().gameObjectFields();
        auto it = fields.find(key);
        return it == fields.end() ? nullptr : &it->second;
    }
    /// \brief A whole-number member of that record, −1 when it has none.
    int storedInt(const std::string& key) const {
        int32_t value = -1;
        if (const DesktopValue* v = stored(key)) v->toInt(value);
        return value;
    }
    /// \brief A text member of that record, empty when it has none.
    std::string storedText(const std::string& key) const {
        std::string text;
        if (const DesktopValue* v = stored(key)) v->toString(text);
        return text;
    }

    engine::testing::TestApp app_;
    DesktopOptions options_;
    std::unique_ptr<DesktopHost> host_;
    AppDelegate delegate_;
};

}  // namespace test_support
