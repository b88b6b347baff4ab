// The weapon workshop through the harness: each page's look for each state of its weapon, the cost row
// under the forge button, forging, upgrading and equipping by touch, the arrows, and the four lessons
// that come once per installation.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Menus/MenuTestSupport.h"
#include "Objectives/Tutorial.h"
#include "Objectives/TutorialManager.h"
#include "Player/UserData.h"
#include "Player/UserDataFakeGameObject.h"
#include "Quest/QuestTestSupport.h"
#include "Weapons/Weapon.h"
#include "Weapons/WeaponManager.h"
#include "Weapons/WeaponWorkshopScene.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "engine/storage/StoredSettings.h"
#include "engine/testing/RecordingAudio.h"
#include "engine/testing/TestApp.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

namespace {

using Page = WeaponWorkshopScene::Page;

// Opens the workshop as the running scene and works it by touch. The usual course is to set the
// Materia counts, call load(), mark the lessons as seen unless they are the subject, and then call
// open(); after that press() and turn() act on the page in view. The figures come from the test
// section: the weapon with a given id deals 10 * (id + 1) + level damage, costs id copper to
// forge, and takes n silver and n earth to reach level n.
class WeaponWorkshopSceneTest : public quest_test::QuestTest {
protected:
    WeaponWorkshopSceneTest() : cloud(app) {}

    // The catalogue from `section`, the player's weapons from `stored` (empty: a new player).
    void load(const std::string& section = quest_test::weaponSection(), const std::string& stored = "") {
        // The manager reads the stored weapons and matches them to the catalogue when it is first
        // made, so both have to be in place before getInstance().
        UserData::getInstance()->setWeaponsData(stored);
        WeaponManager::initWeaponsDataFromGameData(quest_test::parse(section));
        WeaponManager::getInstance();
    }
    // Lessons already seen on this device, so they do not cover the page.
    static void lessonsSeen() {
        // A flag reads true while its lesson is still to come, and true is also the default for a
        // flag not yet written; false marks the lesson as seen.
        for (const char* flag : {WeaponWorkshopScene::kForgeableFlag, WeaponWorkshopScene::kForgedFlag,
                                 WeaponWorkshopScene::kUpgradeableFlag, WeaponWorkshopScene::kUpgradedFlag})
            engine::StoredSettings::getInstance()->setBoolForKey(flag, false);
    }
    WeaponWorkshopScene* open() {
        engine::Scene* scene = WeaponWorkshopScene::createScene();
        // A function that returns a value cannot use ASSERT_NE, so the failure is recorded here
        // and the null passed on; the tests stop on it with ASSERT_NE.
        EXPECT_NE(scene, nullptr);
        if (!scene) return nullptr;
        app.runScene(scene);
        app.stepFrames(2);
        workshop = dynamic_cast<WeaponWorkshopScene*>(scene->getChildren().front());
        return workshop;
    }
    void press(const engine::Node* node) {
        // ASSERT_NE leaves this helper and not the test: after a missing button the test goes on
        // with a failure recorded.
        ASSERT_NE(node, nullptr);
        menutest::tapNode(app, node);
        app.stepFrames(1);
    }
    // The arrow, and time for the page to slide in.
    void turn(bool right) {
        press(right ? workshop->getRightButton() : workshop->getLeftButton());
        app.stepSeconds(0.5);
    }
    void dismissLesson() {
        Tutorial* shown = Tutorial::getShown();
        ASSERT_NE(shown, nullptr);
        // Gives the lesson 1.2 s on screen before OK is touched and 0.6 s to go away afterwards.
        // Ending with no lesson shown matters to the tests, since one left up would cover the page
        // and be reported again by shownLesson().
        app.stepSeconds(1.2);
        press(shown->getOkButton());
        app.stepSeconds(0.6);
        ASSERT_EQ(Tutorial::getShown(), nullptr);
    }
    int shownLesson() const {
        const Tutorial* shown = Tutorial::getShown();
        return shown ? static_cast<int>(shown->getTutorialID()) : -1;
    }
    size_t saves() { return cloud.host().callCount("saveGameObjectEventually"); }
    const Page& page(int id) const { return workshop->getPage(id); }

    duvovo_test::UserDataFakeGameObject cloud;
    // Null until open() has run. turn() and page() use it unchecked, so a test has to stop if
    // open() fails.
    WeaponWorkshopScene* workshop = nullptr;
};

TEST_F(WeaponWorkshopSceneTest, EveryPageShowsItsWeaponAndTheCountsAreThePlayers) {
    lessonsSeen();
    UserData* user = UserData::getInstance();
    user->setNumCopperMateria(7);
    user->setNumEarthMateria(3);
    // UserData calls this kind air; the workshop shows the count under Weapon::kWind, where the 2
    // is expected below.
    user->setNumAirMateria(2);
    user->setNumFireMateria(11);
    load();
    ASSERT_NE(open(), nullptr);
    // Every widget the workshop looks up is in the layout.
    for (const engine::Node* node : {static_cast<const engine::Node*>(workshop->getHUDPanel()),
                                     static_cast<const engine::Node*>(workshop->getBackButton()),
                                     static_cast<const engine::Node*>(workshop->getLeftButton()),
                                     static_cast<const engine::Node*>(workshop->getRightButton()),
                                     static_cast<const engine::Node*>(workshop->getPageView())})
        EXPECT_NE(node, nullptr);
    ASSERT_EQ(workshop->getPageView()->getPages().size(), static_cast<size_t>(kWeaponCount));
    for (int id = 0; id < kWeaponCount; ++id) {
        const Page& p = page(id);
        const std::vector<const engine::Node*> widgets = {
            p.page,          p.name,          p.description, p.image,
            p.currentDPS,    p.damageIcon,    p.upgradeBar,  p.levelMarks[0],
            p.levelMarks[1], p.levelMarks[2], p.nextUpgrade, p.nextUpgradeDamageIcon,
            p.costHolder,    p.upgradeButton, p.equipButton};
        for (size_t w = 0; w < widgets.size(); ++w)
            ASSERT_NE(widgets[w], nullptr) << "page " << id << ", widget " << w;
        EXPECT_EQ(p.name->getString(), std::string("W").append(std::to_string(id)));
        EXPECT_EQ(p.description->getString(), "d");
        EXPECT_EQ(p.currentDPS->getString(), std::to_string(10 * (id + 1)));
        EXPECT_EQ(p.image->getTextureFile(), "WeaponWorkshop/weapon" + std::to_string(id + 1) + ".png");
        // Not forged yet: darkened, no line under the button, no equipping.
        EXPECT_EQ(p.image->getColor(), engine::Color3B(50, 50, 50));
        EXPECT_FALSE(p.nextUpgrade->isVisible());
        EXPECT_EQ(p.upgradeButton->getTitleText(), "FORGE");
        EXPECT_EQ(p.equipButton->getTitleText(), "EQUIP");
        EXPECT_FALSE(p.equipButton->isEnabled());
        // Forging costs `id` copper: the 7 pay up to W7.
        EXPECT_EQ(p.upgradeButton->isEnabled(), id <= 7) << id;
        EXPECT_EQ(p.upgradeButton->isBright(), id <= 7) << id;
    }
    const std::vector<std::pair<int, std::string>> counts = {
        {Weapon::kCopper, "7"}, {Weapon::kSilver, "0"}, {Weapon::kGold, "0"},  {Weapon::kPlatinum, "0"},
        {Weapon::kEarth, "3"},  {Weapon::kWind, "2"},   {Weapon::kFire, "11"}, {Weapon::kWater, "0"}};
    for (const auto& [kind, shown] : counts) {
        ASSERT_NE(workshop->getMateriaCount(kind), nullptr);
        EXPECT_EQ(workshop->getMateriaCount(kind)->getString(), shown) << kind;
    }
    EXPECT_EQ(workshop->getDisplayedWeapon(), WeaponManager::getInstance()->getWeaponWithID(kWeaponDagger));
}

TEST_F(WeaponWorkshopSceneTest, AFullyUpgradedWeaponShowsThreeMarksAndNoWayFurther) {
    lessonsSeen();
    // 50 of both would pay for further upgrades, so the disabled button below comes from level 3
    // being the last.
    UserData::getInstance()->setNumSilverMateria(50);
    UserData::getInstance()->setNumEarthMateria(50);
    load(quest_test::weaponSection(), R"({"W0":{"isWeaponForged":true,"weaponUpgradedLevel":3}})");
    ASSERT_NE(open(), nullptr);
    const Page& p = page(0);
    EXPECT_EQ(p.currentDPS->getString(), "13");
    EXPECT_EQ(p.nextUpgrade->getString(), "Fully Upgraded");
    EXPECT_TRUE(p.nextUpgrade->isVisible());
    EXPECT_FALSE(p.nextUpgradeDamageIcon->isVisible());
    for (engine::ui::Widget* mark : p.levelMarks) EXPECT_TRUE(mark->isVisible());
    EXPECT_EQ(p.upgradeButton->getTitleText(), "UPGRADE");
    EXPECT_FALSE(p.upgradeButton->isEnabled());
    EXPECT_FALSE(p.upgradeButton->isBright());
    // With no next level there is no cost row, and the holder has to be empty too, with no old row
    // left hanging in it.
    EXPECT_EQ(workshop->getCostPicture(0), nullptr);
    EXPECT_TRUE(p.costHolder->getChildren().empty());
    EXPECT_EQ(p.image->getColor(), engine::Color3B::WHITE);
    EXPECT_TRUE(p.equipButton->isEnabled());

    // Asked all the same, it spends nothing and saves nothing.
    const size_t before = saves();
    // Calls the method directly, because a touch on the disabled button would not show whether
    // upgradeWeapon() itself refuses.
    workshop->upgradeWeapon();
    EXPECT_EQ(UserData::getInstance()->getNumSilverMateria(), 50);
    EXPECT_EQ(saves(), before);
}

TEST_F(WeaponWorkshopSceneTest, AForgedWeaponShowsItsMarksTheNextDamageAndWhatTheUpgradeCosts) {
    lessonsSeen();
    UserData::getInstance()->setNumSilverMateria(1);
    load(quest_test::weaponSection(), R"({"W2":{"isWeaponForged":true,"weaponUpgradedLevel":1}})");
    ASSERT_NE(open(), nullptr);
    const Page& p = page(2);
    EXPECT_EQ(p.currentDPS->getString(), "31");
    EXPECT_EQ(p.nextUpgrade->getString(), "Next Upgrade: 32");
    EXPECT_TRUE(p.nextUpgradeDamageIcon->isVisible());
    // y grows upwards: the next-upgrade line sits 70 below the button's position, its damage icon
    // stands further right at the same height, and the cost comes lower still.
    EXPECT_EQ(p.nextUpgrade->getPositionY(), p.upgradeButton->getPositionY() - 70.f);
    EXPECT_GT(p.nextUpgradeDamageIcon->getPositionX(), p.nextUpgrade->getPositionX());
    EXPECT_EQ(p.nextUpgradeDamageIcon->getPositionY(), p.nextUpgrade->getPositionY());
    EXPECT_LT(p.costHolder->getPositionY(), p.nextUpgrade->getPositionY());
    EXPECT_TRUE(p.levelMarks[0]->isVisible());
    EXPECT_FALSE(p.levelMarks[1]->isVisible());
    EXPECT_FALSE(p.levelMarks[2]->isVisible());
    // Level 2 costs 2 silver and 2 earth: one silver is not enough.
    EXPECT_FALSE(p.upgradeButton->isEnabled());
    EXPECT_NE(workshop->getCostPicture(2), nullptr);
    // The record says nothing is in hand, so the title stays as laid out.
    EXPECT_EQ(p.equipButton->getTitleText(), "EQUIP");
}

TEST_F(WeaponWorkshopSceneTest, AfterARestartTheWeaponInHandReadsEquipped) {
    // Nothing forged or equipped in this run yet: the record says which weapon is in hand.
    lessonsSeen();
    UserData::getInstance()->setWeaponEquipped(static_cast<Weapons>(2));
    load(quest_test::weaponSection(), R"({"W0":{"isWeaponForged":true,"weaponUpgradedLevel":0},)"
                                      R"("W2":{"isWeaponForged":true,"weaponUpgradedLevel":0}})");
    // The manager itself knows of no weapon in hand here, so EQUIPPED on W2's page has to come
    // from the record. W0 is forged too and must stay at EQUIP.
    ASSERT_EQ(WeaponManager::getInstance()->getEquippedWeapon(), nullptr);
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(page(2).equipButton->getTitleText(), "EQUIPPED");
    EXPECT_EQ(page(0).equipButton->getTitleText(), "EQUIP");
}

// What one cost row shows: a figure and a picture per kind it costs, centred under the button.
struct CostCase {
    const char* name;
    const char* row;  // the forging row of W1, columns copper … fire as the tuning data gives them
    std::vector<std::string> figures;
    std::vector<std::string> pictures;
    // Position of the row: 30 - 50 * kinds, so -20 for one kind, -70 for two and -370 for eight. A
    // kind takes up 100, and half of that moves the row left.
    float x;
};

class WorkshopCostRow : public WeaponWorkshopSceneTest, public ::testing::WithParamInterface<CostCase> {};

TEST_P(WorkshopCostRow, ShowsEveryKindItCostsCentred) {
    const CostCase& c = GetParam();
    lessonsSeen();
    std::string section = quest_test::weaponSection();
    // Replaces W1's forging row together with the bracket that opens its cost table; c.row holds
    // the row alone, so that bracket is added back. The upgrade rows behind it stay as they are.
    section.replace(section.find("[[1,0,0,0,0,0,0,0]"), 18, std::string("[") + c.row);
    load(section);
    ASSERT_NE(open(), nullptr);
    engine::Node* cost = workshop->getCostPicture(1);
    ASSERT_NE(cost, nullptr);
    EXPECT_FLOAT_EQ(cost->getPositionX(), c.x);
    std::vector<std::string> figures, pictures;
    // Starts far to the left so that the first child passes. Strictly growing x values mean that
    // the children's order is also their order on screen, which lets the two lists be compared as
    // read from left to right.
    float lastX = -1e9f;
    for (engine::Node* child : cost->getChildren()) {
        EXPECT_GT(child->getPositionX(), lastX);
        lastX = child->getPositionX();
        if (auto* label = dynamic_cast<engine::Label*>(child)) {
            figures.push_back(label->getString());
        } else if (auto* sprite = dynamic_cast<engine::Sprite*>(child)) {
            const std::string path = sprite->getTexture() ? sprite->getTexture()->getPath() : "";
            // Keeps the file name without its folders. With no slash, npos + 1 wraps to 0 and the
            // whole path stays; a sprite without a texture gives an empty name, which fails the
            // comparison.
            pictures.push_back(path.substr(path.rfind('/') + 1));
        }
    }
    EXPECT_EQ(figures, c.figures);
    EXPECT_EQ(pictures, c.pictures);
    // Under the forge button, on the page.
    const Page& p = page(1);
    EXPECT_LT(p.costHolder->getPositionY(), p.upgradeButton->getPositionY());
    // Eight kinds make 800 points, wider than the 768 allowed, so the holder has to be scaled to
    // 0.96 or less there; up to seven kinds fit unscaled.
    const float width = 100.f * static_cast<float>(c.figures.size()) * p.costHolder->getScaleX();
    EXPECT_LE(width, 768.f);
}

// CopperAndEarth has three zero columns between its two kinds; they add neither figure nor
// picture, so earth follows copper directly. EveryKind fixes the order as that of the columns.
INSTANTIATE_TEST_SUITE_P(
    Rows, WorkshopCostRow,
    ::testing::Values(
        CostCase{"CopperOnly", "[1,0,0,0,0,0,0,0]", {"1"}, {"copperThumb.png"}, -20.f},
        CostCase{
            "CopperAndEarth", "[3,0,0,0,2,0,0,0]", {"3", "2"}, {"copperThumb.png", "earthThumb.png"}, -70.f},
        CostCase{"EveryKind",
                 "[1,2,3,4,5,6,7,8]",
                 {"1", "2", "3", "4", "5", "6", "7", "8"},
                 {"copperThumb.png", "silverThumb.png", "goldThumb.png", "platinumThumb.png",
                  "earthThumb.png", "waterThumb.png", "windThumb.png", "fireThumb.png"},
                 -370.f}),
    [](const ::testing::TestParamInfo<CostCase>& info) { return std::string(info.param.name); });

TEST_F(WeaponWorkshopSceneTest, ForgingByTouchPaysPutsTheWeaponInHandAndSaves) {
    lessonsSeen();
    UserData* user = UserData::getInstance();
    // Exactly W1's price, as W0 is free; after W1 there is nothing left for W2's 2 copper.
    user->setNumCopperMateria(1);
    load();
    ASSERT_NE(open(), nullptr);

    // W0 costs nothing: forged on its page, it reads EQUIPPED at once.
    press(page(0).upgradeButton);
    EXPECT_TRUE(WeaponManager::getInstance()->isWeaponForged(kWeaponDagger));
    EXPECT_EQ(page(0).equipButton->getTitleText(), "EQUIPPED");
    EXPECT_TRUE(page(0).equipButton->isEnabled());
    EXPECT_EQ(page(0).upgradeButton->getTitleText(), "UPGRADE");
    EXPECT_EQ(page(0).image->getColor(), engine::Color3B::WHITE);
    EXPECT_EQ(user->getWeaponEquipped(), kWeaponDagger);
    EXPECT_EQ(app.audio().effectsPlayed().back(), "SFX/equipBtn.wav");

    // W1 for its one copper, which the panel counts down.
    turn(true);
    ASSERT_EQ(workshop->getCurrentPage(), 1);
    const size_t before = saves();
    press(page(1).upgradeButton);
    EXPECT_EQ(user->getNumCopperMateria(), 0);
    EXPECT_EQ(workshop->getMateriaCount(Weapon::kCopper)->getString(), "0");
    EXPECT_EQ(page(1).equipButton->getTitleText(), "EQUIPPED");
    EXPECT_EQ(user->getWeaponEquipped(), static_cast<Weapons>(1));
    EXPECT_EQ(saves(), before + 1);
    EXPECT_NE(cloud.get("weaponsData").asString().find("\"W1\":{\"isWeaponForged\":true"), std::string::npos);

    // W2 is out of reach: its forge does nothing.
    turn(true);
    // W2 costs 2 copper and none is left, so the touch must change neither the weapon nor the
    // number of saves.
    press(page(2).upgradeButton);
    EXPECT_FALSE(WeaponManager::getInstance()->isWeaponForged(static_cast<Weapons>(2)));
    EXPECT_EQ(saves(), before + 1);

    // Back on W0 it is no longer the one in hand; equipping it takes it back and saves.
    turn(false);
    turn(false);
    EXPECT_EQ(page(0).equipButton->getTitleText(), "EQUIP");
    press(page(0).equipButton);
    EXPECT_EQ(page(0).equipButton->getTitleText(), "EQUIPPED");
    EXPECT_EQ(user->getWeaponEquipped(), kWeaponDagger);
    EXPECT_EQ(cloud.get("WeaponEquipped").asInt(), kWeaponDagger);
    // One save for forging W1 and one for equipping the dagger; the touch on W2 added none.
    EXPECT_EQ(saves(), before + 2);
}

TEST_F(WeaponWorkshopSceneTest, UpgradingRaisesTheLevelAndDamageUntilFullyUpgraded) {
    lessonsSeen();
    UserData* user = UserData::getInstance();
    user->setNumSilverMateria(6);
    user->setNumEarthMateria(6);
    load(quest_test::weaponSection(), R"({"W0":{"isWeaponForged":true,"weaponUpgradedLevel":0}})");
    ASSERT_NE(open(), nullptr);
    for (int level = 1; level <= 3; ++level) {
        // The button must be live again after the first and second upgrades, since the next touch
        // uses it without turning the page.
        press(page(0).upgradeButton);
        EXPECT_EQ(app.audio().effectsPlayed().back(), "Sounds/Quest/sword3.wav");
        EXPECT_EQ(page(0).currentDPS->getString(), std::to_string(10 + level));
        for (int mark = 1; mark <= 3; ++mark)
            EXPECT_EQ(page(0).levelMarks[static_cast<size_t>(mark - 1)]->isVisible(), mark <= level);
    }
    // 1 + 2 + 3 of each.
    EXPECT_EQ(user->getNumSilverMateria(), 0);
    EXPECT_EQ(user->getNumEarthMateria(), 0);
    EXPECT_EQ(page(0).nextUpgrade->getString(), "Fully Upgraded");
    EXPECT_FALSE(page(0).upgradeButton->isEnabled());
    EXPECT_EQ(workshop->getCostPicture(0), nullptr);
    EXPECT_NE(cloud.get("weaponsData")
                  .asString()
                  .find("\"W0\":{\"isWeaponForged\":true,\"weaponUpgradedLevel\":3}"),
              std::string::npos);
}

TEST_F(WeaponWorkshopSceneTest, TheArrowsHideOnTheFirstAndLastPages) {
    lessonsSeen();
    load();
    ASSERT_NE(open(), nullptr);
    EXPECT_FALSE(workshop->getLeftButton()->isVisible());
    EXPECT_TRUE(workshop->getRightButton()->isVisible());
    // Walks through the pages one turn at a time. The left arrow shows from page 1 on; the right
    // one disappears on the last page, kWeaponCount - 1.
    for (int to = 1; to < kWeaponCount; ++to) {
        turn(true);
        ASSERT_EQ(workshop->getCurrentPage(), to);
        EXPECT_EQ(workshop->getDisplayedWeapon()->getWeaponID(), to);
        EXPECT_TRUE(workshop->getLeftButton()->isVisible()) << to;
        EXPECT_EQ(workshop->getRightButton()->isVisible(), to < kWeaponCount - 1) << to;
    }
    turn(false);
    EXPECT_TRUE(workshop->getRightButton()->isVisible());
    EXPECT_EQ(workshop->getCurrentPage(), kWeaponCount - 2);
}

TEST_F(WeaponWorkshopSceneTest, EachLessonComesOncePerInstallation) {
    UserData* user = UserData::getInstance();
    // lessonsSeen() is left out, so the four lessons are still to come. The single copper is for
    // W1 later on; 10 silver and 10 earth pay for two upgrades of W0 (1 + 2) and leave 7 of both.
    user->setNumCopperMateria(1);
    user->setNumSilverMateria(10);
    user->setNumEarthMateria(10);
    load();
    ASSERT_NE(open(), nullptr);
    // A weapon to forge on the first page: lesson 11.
    EXPECT_EQ(shownLesson(), kTutorialWorkshopCraft);
    // The flag is already false while the lesson is up, before OK is touched, so leaving the
    // workshop at this point would not bring it back.
    EXPECT_FALSE(
        engine::StoredSettings::getInstance()->getBoolForKey(WeaponWorkshopScene::kForgeableFlag, true));
    dismissLesson();
    // Forged: lesson 12.
    press(page(0).upgradeButton);
    EXPECT_EQ(shownLesson(), kTutorialWorkshopUpgrade);
    dismissLesson();
    // Turned to the forged weapon that the Materia can raise: lesson 18; W1 to forge says nothing again.
    turn(true);
    EXPECT_EQ(shownLesson(), -1);
    // W0 could be upgraded as soon as it was forged, but the lesson about it waits until its page
    // is turned to.
    turn(false);
    EXPECT_EQ(shownLesson(), kTutorialUpgradeAvailable);
    dismissLesson();
    // Upgraded: lesson 19.
    press(page(0).upgradeButton);
    EXPECT_EQ(shownLesson(), kTutorialUpgradeDone);
    dismissLesson();
    press(page(0).upgradeButton);
    EXPECT_EQ(shownLesson(), -1);
    for (TutorialID id :
         {kTutorialWorkshopCraft, kTutorialWorkshopUpgrade, kTutorialUpgradeAvailable, kTutorialUpgradeDone})
        EXPECT_FALSE(workshop->isTutorialPending(id)) << id;

    // A later visit, everything on offer again: no lesson at all.
    turn(true);
    press(page(1).upgradeButton);
    ASSERT_TRUE(WeaponManager::getInstance()->isWeaponForged(static_cast<Weapons>(1)));
    // A new scene has to learn from the stored flags that the lessons are over. W0 at level 2 can
    // still be upgraded with the 7 left, and yet nothing comes up.
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(shownLesson(), -1);
    turn(true);
    EXPECT_EQ(shownLesson(), -1);
    press(page(1).upgradeButton);
    EXPECT_EQ(shownLesson(), -1);
}

TEST_F(WeaponWorkshopSceneTest, TheLessonsKeepTheirOwnFlagsAndComeWithHintsOff) {
    // The catalogue's own marks and the hints switch do not hold them back.
    TutorialManager::getInstance()->setTutorialAsShown(kTutorialWorkshopCraft);
    TutorialManager::getInstance()->setTutorialAsShown(kTutorialWorkshopUpgrade);
    UserData::getInstance()->setHintsStatus(false);
    load();
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(shownLesson(), kTutorialWorkshopCraft);
    dismissLesson();
    press(page(0).upgradeButton);
    EXPECT_EQ(shownLesson(), kTutorialWorkshopUpgrade);
    dismissLesson();
    // A page with nothing the Materia pays for offers nothing, and keeps its lesson for later.
    turn(true);
    turn(true);
    // This test hands out no Materia: W0 was free to forge, while W1 and W2 cost copper. The
    // upgrade lesson has had no page to come on, so it stays pending.
    EXPECT_EQ(shownLesson(), -1);
    EXPECT_TRUE(workshop->isTutorialPending(kTutorialUpgradeAvailable));
}

TEST_F(WeaponWorkshopSceneTest, WithoutWeaponDataThePagesOfferNothing) {
    lessonsSeen();
    // load() is left out, so there are no weapons behind the pages; the scene still has to open
    // with its full number of pages and with disabled buttons.
    ASSERT_NE(open(), nullptr);
    for (int id = 0; id < kWeaponCount; ++id) {
        EXPECT_FALSE(page(id).upgradeButton->isEnabled()) << id;
        EXPECT_FALSE(page(id).equipButton->isEnabled()) << id;
    }
    // A touch on a page without a weapon has to pass without effect. The displayed weapon is null
    // here, so code that asks for it must check.
    press(page(0).upgradeButton);
    EXPECT_EQ(workshop->getDisplayedWeapon(), nullptr);
}

// The page's parts on the tall and the small screen: each on the screen, none over another.
engine::Rect worldBox(const engine::Node* node) {
    // The content size is in the node's own units, so both corners are converted to take in the
    // scales of the node and its parents. Taking the smaller coordinates and the absolute
    // differences keeps width and height positive if a negative scale swaps the corners. A rotated
    // node would not fit this, as two corners do not give its outline.
    const engine::Size size = node->getContentSize();
    const engine::Vec2 a = node->convertToWorldSpace(engine::Vec2(0, 0));
    const engine::Vec2 b = node->convertToWorldSpace(engine::Vec2(size.width, size.height));
    return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// Does not build on WeaponWorkshopSceneTest, because the frame size has to be known when the
// TestApp is made: each case makes its own in the test body.
class WorkshopOnScreen : public ::testing::TestWithParam<engine::Size> {};

TEST_P(WorkshopOnScreen, KeepsEveryPartOfAPageClearOfTheOthers) {
    engine::testing::TestAppOptions options;
    options.frame = GetParam();
    engine::testing::TestApp app(options);
    // The catalogues and the player's record outlive a single test, so they are cleared here and
    // again at the end, for this test's sake and for the next one's.
    quest_test::clearQuestCatalogues();
    quest_test::resetRecord();
    UserData::getInstance()->setWeaponsData(R"({"W2":{"isWeaponForged":true,"weaponUpgradedLevel":1}})");
    WeaponManager::initWeaponsDataFromGameData(quest_test::parse(quest_test::weaponSection()));
    WeaponManager::getInstance();
    engine::Scene* scene = WeaponWorkshopScene::createScene();
    app.runScene(scene);
    app.stepFrames(2);
    auto* workshop = dynamic_cast<WeaponWorkshopScene*>(scene->getChildren().front());
    ASSERT_NE(workshop, nullptr);
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const engine::Rect screen(0, 0, visible.width, visible.height);
    const engine::Rect hud = worldBox(workshop->getHUDPanel());
    EXPECT_FLOAT_EQ(hud.getMaxY(), visible.height) << "the panel at the top";
    EXPECT_FLOAT_EQ(workshop->getPageView()->getContentSize().height, visible.height - hud.size.height);

    // W1 unforged (the forge's cost under its button), W2 forged (the next upgrade and its cost).
    for (int id : {1, 2}) {
        // Jumps to the page without a slide, then hands the workshop the turning event directly,
        // so that it brings itself up to date for the new page.
        workshop->getPageView()->setCurrentPageIndex(id);
        workshop->pageViewEvent(nullptr, engine::ui::PageView::EventType::TURNING);
        app.stepFrames(1);
        const Page& p = workshop->getPage(id);
        std::vector<std::pair<std::string, engine::Rect>> parts = {{"name", worldBox(p.name)},
                                                                   {"image", worldBox(p.image)},
                                                                   {"bar", worldBox(p.upgradeBar)},
                                                                   {"damage", worldBox(p.currentDPS)},
                                                                   {"description", worldBox(p.description)},
                                                                   {"upgrade", worldBox(p.upgradeButton)},
                                                                   {"equip", worldBox(p.equipButton)},
                                                                   {"hud", hud}};
        // Hidden on an unforged page, where its box would still count as covering something.
        if (p.nextUpgrade->isVisible()) parts.push_back({"next", worldBox(p.nextUpgrade)});
        engine::Node* cost = workshop->getCostPicture(id);
        ASSERT_NE(cost, nullptr) << id;
        // The cost row goes in child by child: for W1 one figure and one picture, for W2 two of
        // each. A single stray piece is caught that way.
        for (engine::Node* child : cost->getChildren()) parts.push_back({"cost", worldBox(child)});
        for (size_t i = 0; i < parts.size(); ++i) {
            const engine::Rect& r = parts[i].second;
            EXPECT_TRUE(r.getMinX() >= 0 && r.getMaxX() <= screen.getMaxX() && r.getMinY() >= 0 &&
                        r.getMaxY() <= screen.getMaxY())
                << parts[i].first << " leaves the screen on page " << id;
            for (size_t j = i + 1; j < parts.size(); ++j) {
                // Figures and pictures of one row may touch each other; they are checked against
                // the other parts alone.
                if (parts[i].first == "cost" && parts[j].first == "cost") continue;
                EXPECT_FALSE(r.intersectsRect(parts[j].second))
                    << parts[i].first << " covers " << parts[j].first << " on page " << id;
            }
        }
    }
    quest_test::clearQuestCatalogues();
    quest_test::resetRecord();
}

INSTANTIATE_TEST_SUITE_P(Frames, WorkshopOnScreen,
                         ::testing::Values(engine::Size(768.f, 1136.f), engine::Size(640.f, 1136.f)),
                         [](const ::testing::TestParamInfo<engine::Size>& info) {
                             // Names go by width alone: a further frame that is not 768 wide would
                             // also be called Small, and GoogleTest refuses two tests of the same
                             // name.
                             return info.param.width == 768.f ? std::string("Tall") : std::string("Small");
                         });

}  // namespace
