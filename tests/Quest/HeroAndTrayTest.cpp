// The hero on the stage and the weapon tray.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Quest/QuestCharacterView.h"
#include "Quest/QuestTestSupport.h"
#include "Quest/ToolBox.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/testing/RecordingAudio.h"
#include "engine/testing/TestApp.h"
#include "engine/ui/ScrollView.h"

namespace {

// The weapon catalogue is the same for each test; what differs is which weapons the player has
// forged. The tray tests call forge before tray, since the row is expected to be filled as soon as
// the tray is created. The hero tests forge nothing.
class HeroAndTrayTest : public quest_test::QuestTest {
protected:
    void SetUp() override {
        QuestTest::SetUp();
        WeaponManager::initWeaponsDataFromGameData(quest_test::parse(quest_test::weaponSection()));
    }
    // The weapons forged, by id, at level 1 each.
    void forge(const std::vector<int>& ids) {
        std::string text = "{";
        for (int id : ids) {
            // A comma goes in once the text is longer than its opening brace. The list 5, 1 gives
            // an object with W5 and then W1; an empty list gives {}, a record with nothing forged.
            if (text.size() > 1) text += ",";
            text += "\"W" + std::to_string(id) + "\":{\"isWeaponForged\":true,\"weaponUpgradedLevel\":1}";
        }
        UserData::getInstance()->setWeaponsData(text + "}\n");
        // The result is not used: the call makes sure that the manager exists, after the record is
        // written and before a tray asks about weapons.
        WeaponManager::getInstance();
    }
    ToolBox* tray() {
        ToolBox* t = ToolBox::create();
        // EXPECT and not ASSERT, because the ASSERT macros need a function that returns void.
        EXPECT_NE(t, nullptr);
        scene->addChild(t);
        return t;
    }
    static bool showsFrame(engine::Sprite* sprite, const std::string& name) {
        return sprite->isFrameDisplayed(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
    }
    size_t swordSound(int n) {
        return app.audio().timesPlayed("Sounds/Quest/sword" + std::to_string(n) + ".wav");
    }
};

// ---- the tray ---------------------------------------------------------------------------------------

TEST_F(HeroAndTrayTest, TheRowListsOnlyForgedWeaponsInIdOrderAHundredPointsApart) {
    // The ids are given out of order, so that the expected 1, 5, 9 shows sorting by id and not the
    // order of the record.
    forge({5, 1, 9});
    ToolBox* t = tray();
    std::vector<int> shown;
    // x is where the next forged weapon should stand. It starts at the left margin of 100 and
    // grows by each weapon's width plus a gap of 100. The gap after the last weapon stays in, so
    // the final x is also the width of the row.
    float x = 100.f;
    for (int id = 0; id < kWeaponCount; ++id) {
        TrayWeapon* w = t->getTrayWeapon(static_cast<Weapons>(id));
        ASSERT_NE(w, nullptr) << id;
        // A weapon that is not forged still has its TrayWeapon, but it hangs under no parent and
        // takes no room in the row.
        if (!w->getIsPossessed()) {
            EXPECT_EQ(w->getParent(), nullptr) << id;
            continue;
        }
        shown.push_back(id);
        EXPECT_FLOAT_EQ(w->getPositionX(), x) << id;
        EXPECT_FLOAT_EQ(w->getPositionY(), 0.f);
        EXPECT_EQ(w->getStarCount(), 1);
        x += w->getContentSize().width + 100.f;
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 5, 9}));
    EXPECT_FLOAT_EQ(t->getRowContentWidth(), x);
    // Shut, only the top 62 points show.
    EXPECT_FLOAT_EQ(t->getPositionY(), -(t->getContentSize().height - 62.f));
    EXPECT_EQ(t->getTrayState(), kTrayStateClosed);
    EXPECT_TRUE(t->getTab()->isFlippedY());
}

TEST_F(HeroAndTrayTest, WithNothingForgedTheRowIsAHundredPointsWide) {
    forge({});
    ToolBox* t = tray();
    // With no weapon to add, the row keeps its starting margin of 100, and -1 stands for no
    // selection.
    EXPECT_FLOAT_EQ(t->getRowContentWidth(), 100.f);
    EXPECT_EQ(t->getSelectedWeapon(), -1);
}

TEST_F(HeroAndTrayTest, TheTabTogglesTheTrayButNotWhileItMoves) {
    forge({0});
    ToolBox* t = tray();
    const engine::Vec2 tab(384.f, 40.f);  // in the band that shows while shut
    app.tap(tab);
    EXPECT_EQ(t->getTrayState(), kTrayStateOpen);
    EXPECT_TRUE(t->isMoving());
    EXPECT_FALSE(t->getTab()->isFlippedY());
    // Still moving: the same touch does nothing.
    app.tap(tab + engine::Vec2(0.f, 20.f));
    EXPECT_EQ(t->getTrayState(), kTrayStateOpen);
    app.stepSeconds(0.5);
    EXPECT_FALSE(t->isMoving());
    EXPECT_FLOAT_EQ(t->getPositionY(), t->getOpenY());
    // One sound for two touches: the touch refused during the movement is silent as well.
    EXPECT_EQ(app.audio().effectsPlayed().size(), 1u);
    // Open: on the holder below the tab's band and off the weapons, a touch does nothing.
    app.tap(engine::Vec2(30.f, t->getOpenY() + 100.f));
    EXPECT_EQ(t->getTrayState(), kTrayStateOpen);
    // The tab's band, higher up now, shuts it.
    app.tap(engine::Vec2(384.f, t->getOpenY() + 240.f));
    EXPECT_EQ(t->getTrayState(), kTrayStateClosed);
    app.stepSeconds(0.6);
    EXPECT_FLOAT_EQ(t->getPositionY(), t->getShutY());
}

TEST_F(HeroAndTrayTest, SelectingBracketsOneWeaponAndReportsIt) {
    forge({0, 2});
    ToolBox* t = tray();
    struct Listener : engine::Ref {
        void chosen(engine::Node* node) {
            got.push_back(static_cast<int>(dynamic_cast<TrayWeapon*>(node)->getWeaponType()));
        }
        std::vector<int> got;
    };
    engine::RefPtr<Listener> listener(new Listener());
    listener->release();
    t->setWeaponSelectbackFunc(listener.get(), callfuncN_selector(Listener::chosen));
    t->selectWeapon(kWeaponTomahawk);
    t->selectWeapon(kWeaponDagger);
    // Each selection calls back once, in the order made: the tomahawk is 2 and the dagger 0. The
    // second selection also takes the brackets off the first weapon.
    EXPECT_EQ(listener->got, (std::vector<int>{2, 0}));
    EXPECT_EQ(t->getSelectedWeapon(), kWeaponDagger);
    EXPECT_FALSE(t->getTrayWeapon(kWeaponTomahawk)->getWeaponSelected());
}

// ---- the hero ---------------------------------------------------------------------------------------

TEST_F(HeroAndTrayTest, TwoStrikesInARowNeverSwingTheSameWayAndTheSoundFollowsTheNewVariant) {
    QuestCharacterView* hero = QuestCharacterView::create();
    ASSERT_NE(hero, nullptr);
    scene->addChild(hero);
    srand48(21);
    int previous = hero->getSwingVariant();
    // The sounds are numbered 1 to 3, so slot 0 stays unused and the number can index directly.
    std::vector<size_t> expectedSounds(4, 0);
    for (int i = 0; i < 60; ++i) {
        hero->setSwordSwingAction(false);
        EXPECT_FALSE(hero->isBodyIdle());
        // A strike shows the variant picked the time before and then picks a new one for the next
        // strike. Reading the variant after the call therefore gives the coming swing, not the
        // visible one.
        EXPECT_TRUE(hero->getSwordPath(previous)->isVisible());
        const int next = hero->getSwingVariant();
        EXPECT_NE(next, previous) << i;
        // The sound goes by the new variant: variant 2 plays sword3, and variant 3 wraps round to
        // sword1.
        ++expectedSounds[static_cast<size_t>(next % 3 + 1)];
        previous = next;
        app.stepFrames(3);
    }
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(swordSound(n), expectedSounds[static_cast<size_t>(n)]) << n;
    // The body comes back to its idle loop when the pose ends.
    app.stepSeconds(0.5);
    EXPECT_TRUE(hero->isBodyIdle());
}

TEST_F(HeroAndTrayTest, ADoubleHandedWeaponSwapsTheBodysSetAndSparklesOnce) {
    QuestCharacterView* hero = QuestCharacterView::create();
    scene->addChild(hero);
    app.stepFrames(2);
    // Which picture is up after two steps depends on how frame time and animation delay line up,
    // so the first three are accepted.
    EXPECT_TRUE(showsFrame(hero->getBody(), "IdleAnim/Anim0003.png") ||
                showsFrame(hero->getBody(), "IdleAnim/Anim0002.png") ||
                showsFrame(hero->getBody(), "IdleAnim/Anim0001.png"));
    EXPECT_EQ(hero->getChangeEffect()->getNumberOfRunningActions(), 0u);

    hero->setCurrentWeapon(kWeaponBearPaw);
    EXPECT_EQ(hero->getLastWeaponShown(), kWeaponBearPaw);
    EXPECT_EQ(hero->getChangeEffect()->getNumberOfRunningActions(), 1u);
    // A frame is stepped so that the new animations have put up their pictures before these are
    // compared.
    app.stepFrames(1);
    EXPECT_TRUE(showsFrame(hero->getChangeEffect(), "WeaponChangeFXDoubleHanded/WeaponChangeFX0001.png") ||
                showsFrame(hero->getChangeEffect(), "WeaponChangeFXDoubleHanded/WeaponChangeFX0002.png"));
    EXPECT_TRUE(showsFrame(hero->getBody(), "IdleAnimDoubleHanded/Anim0001.png") ||
                showsFrame(hero->getBody(), "IdleAnimDoubleHanded/Anim0002.png"));
    EXPECT_TRUE(showsFrame(hero->getWeaponHand(),
                           "IdleWeapon/MainCharacterIdleWeapon10/MainCharacterIdleWeapon0001.png") ||
                showsFrame(hero->getWeaponHand(),
                           "IdleWeapon/MainCharacterIdleWeapon10/MainCharacterIdleWeapon0002.png"));
    // The sparkle plays once and is over after its ten frames.
    app.stepSeconds(0.5);
    EXPECT_EQ(hero->getChangeEffect()->getNumberOfRunningActions(), 0u);
    // The same weapon again: no sparkle.
    hero->setCurrentWeapon(kWeaponBearPaw);
    EXPECT_EQ(hero->getChangeEffect()->getNumberOfRunningActions(), 0u);
    // A swing in the double-handed set uses its own poses.
    hero->setSwordSwingAction(false);
    app.stepFrames(1);
    // The double-handed poses looked for are numbers 5 to 8. The test does not fix which of them
    // the swing uses, so any of the four will do.
    EXPECT_TRUE(showsFrame(hero->getBody(), "ActionPoses/ActionPose_5.png") ||
                showsFrame(hero->getBody(), "ActionPoses/ActionPose_6.png") ||
                showsFrame(hero->getBody(), "ActionPoses/ActionPose_7.png") ||
                showsFrame(hero->getBody(), "ActionPoses/ActionPose_8.png"));
}

}  // namespace
