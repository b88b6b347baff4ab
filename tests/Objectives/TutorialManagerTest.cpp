/*
 * Checks the tutorial catalogue and its manager: the texts and types kept per id, the stored flags
 * that record which tutorials have been shown, and the overlay built for an id. A table of
 * expected rows drives the catalogue and layout tests, so a changed text or type must be changed
 * here too. The fixture pairs the manager with a test app that records sounds, stores settings and
 * steps frames by hand. The last test plays the part of a caller: it asks for an overlay, leaves
 * it off the scene and marks the tutorial as shown itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Objectives/Tutorial.h"
#include "Objectives/TutorialManager.h"
#include "Player/UserData.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/StoredSettings.h"
#include "engine/testing/RecordingAudio.h"
#include "engine/testing/TestApp.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"

namespace {

using engine::testing::TestApp;

constexpr const char* kNotification = "res/SFX/tutorialNotification.wav";

// The catalogue as players read it. Ids 18 and 19 carry U+2019 (bytes E2 80 99), written out here
// byte by byte so that a plain apostrophe in the game's copy cannot pass.
struct Expected {
    int id;
    // The types are written in decimal here and in hex in the constants checked below: 69648 is
    // 0x11010 and 4112 is 0x1010.
    int type;
    // Length in bytes, not characters. The curly apostrophe takes three bytes, so row 18 has 142
    // bytes for 140 characters. The count is a second guard: an edit made alike to the game's text
    // and to this table still fails until the number is changed as well.
    size_t bytes;
    const char* text;
};
const Expected kCatalogue[] = {
    {0, 1, 161,
     "The Wraith Prince has taken over the throne! To kick his butt, we need to find the seven legendary "
     "Materia, the Lumerith. Let's search the Kingdom and find them!"},
    {1, 1, 60, "Chin up, Princess. If anyone can do this, you can! Let's go!"},
    {2, 69648, 60, "Touch a clump of 3 or more same-coloured gems to smash them!"},
    {3, 69648, 94,
     "Some gems carry coins. Coins are useful for buying things, so try and grab as many as you can!"},
    {4, 69648, 103,
     "This is a Materia! Just bring it all down the board to collect it. In time, rarer Materia will turn "
     "up!"},
    {5, 69648, 88,
     "Some tiles have special powers and can really turn things around.Touch it to try it out!"},
    {6, 69648, 100,
     "Power-ups help rack up amazing scores, add time to the clock, and can really help you out in a bind."},
    {7, 69648, 150,
     "All your scores add up to your Grand Total! The better your Total, the higher you rank on the "
     "leaderboard. Connect to FB to compete with your friends!"},
    {8, 69648, 99,
     "Drag the Meteor strike power up anywhere on the board to summon a meteor to smash a bunch of tiles!"},
    {9, 1, 67, "We can try to craft a weapon using Materia at the Weapons Workshop!"},
    {10, 1, 96,
     "You'll need a weapon to defend yourself out there! We can craft weapons at the Weapons Workshop!"},
    {11, 1, 136,
     "Here in the Weapons Workshop, you can use Materia you find during your travels to craft weapons. Swipe "
     "to the side to see other weapons."},
    {12, 1, 156,
     "Weapons can be upgraded using Materia to become even stronger. The stars indicate a weapon's upgrade "
     "status, and the sword icon indicates a weapon's damage!"},
    {13, 1, 91,
     "With that dagger, we can face the Wraith Prince's minions! I'm ready to clean this town up!"},
    {14, 4112, 30, "Tap on enemies to attack them!"},
    {15, 4112, 140,
     "Powerful enemies must be defeated before the clock runs out or they'll be resurrected! Defeat them as "
     "fast as possible for the best rewards!"},
    {16, 4112, 124,
     "Defeat Generals to advance to the next stage. Generals also drop Lives. When you're short on Lives, go "
     "adventuring for more!"},
    {17, 1, 121,
     "The only way to defeat the Wraith Prince is to find those seven Materia, the Lumerith. Let's move on, "
     "and keep searching!"},
    {18, 1, 142,
     "It looks like you can upgrade your current weapon! Upgrading weapons requires Materia, and it "
     "increases "
     "your weapon\xE2\x80\x99"
     "s damage! Give it a try!"},
    {19, 1, 176,
     "Good job! Your weapon is much stronger now. Remember, you\xE2\x80\x99"
     "re going to need stronger weapons as you continue on your adventure, so make sure you upgrade them "
     "whenever you can!"},
};

bool isAscii(const std::string& s) {
    // The loop variable must be unsigned. Where plain char is signed, byte E2 would be read as
    // -30, and the test against 127 would let it through.
    for (unsigned char c : s) {
        if (c > 127) return false;
    }
    return true;
}

class TutorialManagerTest : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared, so the manager is fetched before the
    // test app is constructed.
    TutorialManager* manager = TutorialManager::getInstance();
    TestApp app;
};

TEST_F(TutorialManagerTest, TheCatalogueHoldsEveryTextByteForByte) {
    ASSERT_NE(manager, nullptr);
    for (const Expected& e : kCatalogue) {
        const TutorialID id = static_cast<TutorialID>(e.id);
        const std::string text = manager->getTutorialText(id);
        EXPECT_EQ(text, e.text) << "tutorial " << e.id;
        EXPECT_EQ(text.size(), e.bytes) << "tutorial " << e.id;
        EXPECT_EQ(manager->getTutorialType(id), e.type) << "tutorial " << e.id;
        EXPECT_EQ(manager->getArrowPositionTut(id), engine::Vec2::ZERO) << "tutorial " << e.id;
        // Curly apostrophes in 18 and 19 only; every other text is plain ASCII.
        EXPECT_EQ(isAscii(text), e.id != 18 && e.id != 19) << "tutorial " << e.id;
    }
    // Row 5 has no space between its two sentences, and this search holds the catalogue to that
    // spelling.
    EXPECT_NE(manager->getTutorialText(kTutorialPowerTile).find("around.Touch"), std::string::npos);
    // The table compares types as bare numbers. These three lines tie those numbers to the named
    // constants, so neither can change alone.
    EXPECT_EQ(TutorialManager::kTypeStory, 0x1);
    EXPECT_EQ(TutorialManager::kTypeBoardCentred, 0x11010);
    EXPECT_EQ(TutorialManager::kTypeBoardSliding, 0x1010);
}

TEST_F(TutorialManagerTest, AnIdOutsideTheCatalogueGetsNothing) {
    // One id just below the range, the first one past its end (the last is 19), and one far beyond
    // it.
    for (int bad : {-1, 20, 1000}) {
        const TutorialID id = static_cast<TutorialID>(bad);
        EXPECT_EQ(manager->getTutorialText(id), "");
        EXPECT_EQ(manager->getTutorialType(id), 0);
        EXPECT_EQ(manager->getArrowPositionTut(id), engine::Vec2::ZERO);
        EXPECT_EQ(manager->getTutorialForID(id), nullptr);
    }
    // Looked at after all three requests: an id that yields no overlay must not sound the chime
    // either.
    EXPECT_TRUE(app.audio().effectsPlayed().empty());
    // The stored key is still formed as for any other id.
    EXPECT_EQ(TutorialManager::shownKey(static_cast<TutorialID>(25)), "Tutorial_25");
}

TEST_F(TutorialManagerTest, ShownFlagsLiveInStoredSettingsAndAreNeverCleared) {
    engine::StoredSettings* store = engine::StoredSettings::getInstance();
    // Every flag must start out false, or the check after the reload could not tell which ones
    // this test had set.
    for (int id = 0; id < kTutorialCount; ++id) {
        EXPECT_FALSE(manager->CheckIfTutorialHasBeenShown(static_cast<TutorialID>(id))) << id;
    }
    manager->setTutorialAsShown(kTutorialGrandTotal);
    manager->setTutorialAsShown(kTutorialUpgradeDone);
    // Marking the same tutorial a second time must leave its flag set, so the call may not work as
    // a toggle.
    manager->setTutorialAsShown(kTutorialGrandTotal);
    store->reload();  // as after a restart
    EXPECT_TRUE(store->getBoolForKey("Tutorial_7", false));
    EXPECT_TRUE(store->getBoolForKey("Tutorial_19", false));
    for (int id = 0; id < kTutorialCount; ++id) {
        // Checks the whole range and not just the two ids, so a flag written under a neighbour's
        // key would show up.
        EXPECT_EQ(manager->CheckIfTutorialHasBeenShown(static_cast<TutorialID>(id)), id == 7 || id == 19)
            << id;
    }
    // A flag a previous version stored is honoured as it is.
    store->setBoolForKey("Tutorial_3", true);
    // The loop above has already asked for id 3 and got false. The answer must now be true
    // although the manager was not told, so it has to come from the store and not from a
    // remembered result.
    EXPECT_TRUE(manager->CheckIfTutorialHasBeenShown(kTutorialCoins));
}

TEST_F(TutorialManagerTest, EveryOverlayIsLaidOutByItsTypeWithTheChime) {
    for (const Expected& e : kCatalogue) {
        // Emptying the record each round lets the comparison below demand exactly one sound for
        // this overlay, with nothing left from the one before.
        app.audio().clear();
        // The overlay is never added to a scene, so this reference is what holds it while it is
        // examined.
        engine::RefPtr<Tutorial> overlay = manager->getTutorialForID(static_cast<TutorialID>(e.id));
        ASSERT_TRUE(overlay) << e.id;
        EXPECT_EQ(app.audio().effectsPlayed(), std::vector<std::string>{kNotification}) << e.id;
        EXPECT_EQ(overlay->getTutorialID(), e.id);
        ASSERT_NE(overlay->getMessageBox(), nullptr);
        ASSERT_NE(overlay->getTextLabel(), nullptr);
        EXPECT_EQ(overlay->getTextLabel()->getString(), e.text);
        ASSERT_NE(overlay->getOkButton(), nullptr) << e.id;  // every entry gets the OK button
        EXPECT_EQ(overlay->getOkButton()->getParent(), static_cast<engine::Node*>(overlay->getMessageBox()));
        const bool story = e.type == 1;
        // Compared with the flag rather than just tested for presence, so a board overlay that
        // gained a character sprite fails as surely as a story overlay that lost one.
        EXPECT_EQ(overlay->getDragon() != nullptr, story) << e.id;
        EXPECT_EQ(overlay->getEye() != nullptr, story) << e.id;
        EXPECT_EQ(overlay->getBlast() != nullptr, story) << e.id;
        EXPECT_EQ(overlay->getArrow(), nullptr) << e.id;  // no entry points an arrow
        EXPECT_EQ(overlay->getParent(), nullptr);         // the caller adds it, or not
    }
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(app.missingResources().empty()) << app.missingResources().front();
}

TEST_F(TutorialManagerTest, TheManagerLeavesTheHintsSwitchToItsCallers) {
    // The board's way with hints off: build the overlay (the chime sounds), drop it unshown and mark
    // the tutorial shown, so it never comes back, even once hints are on again.
    UserData* record = UserData::getInstance();
    const bool hintsBefore = record->getHintsStatus();
    record->setHintsStatus(false);

    engine::Scene* scene = engine::Scene::create();
    app.runScene(scene);
    app.stepFrames(1);
    // A plain pointer on purpose: holding a reference would keep the overlay alive past the frames
    // stepped below. It must not be used after them.
    Tutorial* overlay = manager->getTutorialForID(kTutorialCoins);
    ASSERT_NE(overlay, nullptr);  // built whatever the switch says
    EXPECT_EQ(app.audio().effectsPlayed(), std::vector<std::string>{kNotification});
    EXPECT_FALSE(manager->CheckIfTutorialHasBeenShown(kTutorialCoins));  // marking is the caller's job
    // The test does the caller's step here. The check just above shows that building the overlay
    // had not set the flag.
    if (!record->getHintsStatus()) manager->setTutorialAsShown(kTutorialCoins);
    app.stepFrames(2);  // the unshown overlay goes with the autorelease pool

    record->setHintsStatus(true);
    EXPECT_TRUE(manager->CheckIfTutorialHasBeenShown(kTutorialCoins));
    EXPECT_EQ(app.find("//tutorialBox"), nullptr);
    record->setHintsStatus(hintsBefore);
}

}  // namespace
