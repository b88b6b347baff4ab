/*
 * Tests the weapon catalogue and the player's weapon state kept beside it. load() reads a
 * game-data section into the weapons; a newly made manager then reads the player's stored text
 * from UserData, or writes a default one for a new player. Forging and upgrading change the
 * weapons and the Materia counts, and saveWeaponsData() writes the state back and asks for the
 * cloud save. A test that needs a stored text therefore sets it before the manager is made, or
 * destroys the manager first. Two parameterized suites feed in damaged sections and damaged stored
 * texts.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "Online/AnalyticsManager.h"
#include "Player/UserData.h"
#include "Player/UserDataFakeGameObject.h"
#include "Quest/QuestTestSupport.h"
#include "Weapons/WeaponManager.h"
#include "engine/testing/TestApp.h"
#include "support/AnalyticsEvents.h"

namespace {

using quest_test::Problems;

using Event = test_support::AnalyticsEvent;

// The tests rely on the plain figures of the section: the weapon with a given id deals 10 * (id +
// 1) + level damage, costs id copper to forge, and takes n silver and n earth to reach level n. So
// W3 at level 2 deals 42, and its next upgrade costs 3 of both.
class WeaponManagerTest : public quest_test::QuestTest {
protected:
    WeaponManagerTest() : cloud(app) {}

    void load(const std::string& section = quest_test::weaponSection()) {
        WeaponManager::initWeaponsDataFromGameData(quest_test::parse(section));
    }
    WeaponManager* manager() { return WeaponManager::getInstance(); }
    Weapon* weapon(int id) { return manager()->getWeaponWithID(static_cast<Weapons>(id)); }
    size_t saves() { return cloud.host().callCount("saveGameObjectEventually"); }

    duvovo_test::UserDataFakeGameObject cloud;
    test_support::AnalyticsEvents events;
};

TEST_F(WeaponManagerTest, TheSectionFillsSeventeenWeaponsWithTheirCostsInFieldOrder) {
    Problems problems;
    // The columns are copper, silver, gold, platinum, earth, water, wind, fire.
    std::string section = quest_test::weaponSection();
    // The 18 characters replaced are W3's forging row and the bracket that opens its cost table.
    // Eight different figures make a swapped column show up: the 5 in the fifth place has to come
    // out as earth.
    section.replace(section.find("[[3,0,0,0,0,0,0,0]"), 18, "[[3,1,2,4,5,6,7,8]");
    load(section);
    EXPECT_TRUE(problems.empty()) << problems.describe();
    ASSERT_EQ(WeaponManager::getWeaponCount(), 17);
    Weapon* w = weapon(3);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->getWeaponName(), "W3");
    EXPECT_EQ(w->getWeaponUpgradeDPS(), (std::vector<int>{40, 41, 42, 43}));
    EXPECT_EQ(w->getCopperNeededToUpgrade(), (std::vector<int>{3, 0, 0, 0}));
    // Element 0 is the forging cost and elements 1 to 3 are the upgrades, so the changed row shows
    // at the front and the 1, 2, 3 behind it stay.
    EXPECT_EQ(w->getSilverNeededToUpgrade(), (std::vector<int>{1, 1, 2, 3}));
    EXPECT_EQ(w->getGoldNeededToUpgrade()[0], 2);
    EXPECT_EQ(w->getPlatinumNeededToUpgrade()[0], 4);
    EXPECT_EQ(w->getEarthNeededToUpgrade(), (std::vector<int>{5, 1, 2, 3}));
    EXPECT_EQ(w->getWaterNeededToUpgrade()[0], 6);
    EXPECT_EQ(w->getWindNeededToUpgrade()[0], 7);
    EXPECT_EQ(w->getFireNeededToUpgrade()[0], 8);
    // Loaded for a new player: every weapon unforged at level 0, with its level-0 damage.
    EXPECT_FALSE(w->getIsWeaponForged());
    EXPECT_EQ(w->getWeaponDPS(), 40);
    EXPECT_EQ(weapon(17), nullptr);
    EXPECT_EQ(weapon(-1), nullptr);
}

// What the data can get wrong, each named by its path, and what the catalogue makes of it.
struct BrokenSection {
    const char* name;
    std::string section;
    std::string path;
    std::string problem;
};

// GoogleTest finds this overload by the argument's type and prints the case's name; without it a
// failure would show the struct as raw bytes.
void PrintTo(const BrokenSection& c, std::ostream* os) {
    *os << c.name;
}

class WeaponSectionProblems : public WeaponManagerTest,
                              public ::testing::WithParamInterface<BrokenSection> {};

TEST_P(WeaponSectionProblems, AreNamedByPathAndLeaveSeventeenSafeWeapons) {
    Problems problems;
    load(GetParam().section);
    EXPECT_TRUE(problems.at(GetParam().path, GetParam().problem)) << problems.describe();
    ASSERT_EQ(WeaponManager::getWeaponCount(), 17);
    for (int id = 0; id < 17; ++id) {
        Weapon* w = weapon(id);
        ASSERT_NE(w, nullptr) << id;
        EXPECT_EQ(w->getWeaponID(), id);
        for (int level = 0; level <= 3; ++level) {
            w->setWeaponUpgradedLevel(level);
            EXPECT_GE(w->getWeaponDPS(), 1) << id;
        }
    }
}

std::string sixteenWeapons() {
    std::string s = quest_test::weaponSection();
    // The cut drops the last weapon and the closing bracket with it, so the bracket is put back to
    // keep the array well formed.
    return s.substr(0, s.rfind(",{\"weaponId\": 16")) + "]";
}

std::string swapped(int a, int b) {
    std::string s = quest_test::weaponSection();
    const std::string ka = "\"weaponId\": " + std::to_string(a) + ",",
                      kb = "\"weaponId\": " + std::to_string(b) + ",";
    // Both places are found before either is changed, since after one replacement the same key
    // would stand twice. The later place is rewritten first, which keeps pa valid even if the ids
    // differ in length, provided a stands before b. The comma in the keys keeps 1 from matching
    // 16.
    const size_t pa = s.find(ka), pb = s.find(kb);
    s.replace(pb, kb.size(), ka);
    s.replace(pa, ka.size(), kb);
    return s;
}

std::string replaced(const std::string& what, const std::string& with) {
    std::string s = quest_test::weaponSection();
    // Changes the first occurrence. The text must occur in the section, since find() would
    // otherwise return npos and replace() would throw std::out_of_range.
    s.replace(s.find(what), what.size(), with);
    return s;
}

// Paths count by position in the array, so the weapon with id 40 is reported at Weapon[16]. A bad
// damage figure falls back to the one before it: [30,0,32,33] gives 30 at level 1, and [30,31]
// gives 31 at level 2. Of two equal names the later weapon is the one reported. The last argument
// makes the case's name part of the test name, so names must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, WeaponSectionProblems,
    ::testing::Values(
        BrokenSection{"FewerThanSeventeen", sixteenWeapons(), "Weapon", "1 of 17 weapons missing (ids 16)"},
        BrokenSection{"OutOfOrder", swapped(4, 5), "Weapon[4].weaponId", "out of order"},
        BrokenSection{"UnknownMateriaColumn", replaced("[[2,0,0,0,0,0,0,0]", "[[2,0,0,0,0,0,0,0,9]"),
                      "Weapon[2].elementsToForge[0][8]", "names no Materia kind"},
        BrokenSection{"NegativeCost", replaced("[[2,0,0,0,0,0,0,0]", "[[-2,0,0,0,0,0,0,0]"),
                      "Weapon[2].elementsToForge[0][0]", "negative"},
        BrokenSection{"ZeroDamage", replaced("[30,31,32,33]", "[30,0,32,33]"), "Weapon[2].weaponDPS[1]",
                      "a strike deals 30"},
        BrokenSection{"ShortDamageList", replaced("[30,31,32,33]", "[30,31]"), "Weapon[2].weaponDPS[2]",
                      "missing; a strike deals 31"},
        BrokenSection{"DuplicateName", replaced("\"W5\"", "\"W4\""), "Weapon[5].weaponName",
                      "cannot be forged"},
        BrokenSection{"IdBeyondTheCatalogue", replaced("\"weaponId\": 16,", "\"weaponId\": 40,"),
                      "Weapon[16].weaponId", "no weapon id"},
        BrokenSection{"NotAnArray", "{\"weapons\": 1}", "Weapon", "expected an array"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WeaponManagerTest, AMissingWeaponHasAStandInThatCannotBeForged) {
    load(sixteenWeapons());
    // W16 would cost 16 copper, so with 1000 in hand the refusals below come from its absence in
    // the catalogue and not from a lack of Materia.
    UserData::getInstance()->setNumCopperMateria(1000);
    Weapon* w = weapon(16);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->isInCatalogue());
    EXPECT_FALSE(w->isMateriaAvailableToUpgrade());
    EXPECT_FALSE(manager()->forgeWeapon(w));
    // The stand-in never enters the stored text; the others do.
    const std::string text = manager()->saveWeaponsData();
    EXPECT_EQ(text.find("\"\":"), std::string::npos) << text;
    EXPECT_NE(text.find("\"W15\""), std::string::npos);
}

TEST_F(WeaponManagerTest, AWeaponWithNothingToPayForgesFreeAndReportsNoSpending) {
    load();
    Weapon* dagger = weapon(0);
    ASSERT_TRUE(dagger->isMateriaAvailableToUpgrade());
    ASSERT_TRUE(manager()->forgeWeapon(dagger));
    EXPECT_TRUE(dagger->getIsWeaponForged());
    EXPECT_TRUE(manager()->isWeaponForged(kWeaponDagger));
    EXPECT_TRUE(events.empty());
    // Forged means equipped at the next save.
    EXPECT_EQ(manager()->getEquippedWeapon(), dagger);
    // forgeWeapon() puts the weapon in hand within the manager; UserData is asked about it after
    // saveWeaponsData(), which makes the one cloud save.
    manager()->saveWeaponsData();
    EXPECT_EQ(UserData::getInstance()->getWeaponEquipped(), kWeaponDagger);
    EXPECT_EQ(saves(), 1u);
}

TEST_F(WeaponManagerTest, CountsEqualToTheCostAreEnoughAndLeaveNothing) {
    load();
    UserData* user = UserData::getInstance();
    user->setNumCopperMateria(5);
    Weapon* w = weapon(5);
    ASSERT_TRUE(manager()->forgeWeapon(w));
    EXPECT_EQ(user->getNumCopperMateria(), 0);
    EXPECT_EQ(events, (std::vector<Event>{{kEventMateriaSinkCopper, "WeaponForging", 5}}));
    // One short: nothing happens at all.
    Weapon* six = weapon(6);
    user->setNumCopperMateria(5);
    EXPECT_FALSE(manager()->forgeWeapon(six));
    EXPECT_FALSE(six->getIsWeaponForged());
    EXPECT_EQ(user->getNumCopperMateria(), 5);
    // W5's forging succeeded above, so this also shows that forgeWeapon() asks for no cloud save
    // by itself.
    EXPECT_EQ(saves(), 0u);
}

TEST_F(WeaponManagerTest, UpgradingFromTwoToThreePaysRowThreeAndEndsTheUpgrades) {
    load();
    UserData* user = UserData::getInstance();
    Weapon* w = weapon(0);
    ASSERT_TRUE(manager()->forgeWeapon(w));
    // Level 1 costs 1 of both and level 2 costs 2, so the two upgrades use up exactly these 3 and
    // leave nothing for the third.
    user->setNumSilverMateria(1 + 2);
    user->setNumEarthMateria(1 + 2);
    ASSERT_TRUE(manager()->upgradeWeapon(w));
    ASSERT_TRUE(manager()->upgradeWeapon(w));
    EXPECT_EQ(w->getWeaponUpgradedLevel(), 2);
    EXPECT_FALSE(w->isMateriaAvailableToUpgrade());
    events.clear();
    user->setNumSilverMateria(3);
    user->setNumEarthMateria(4);
    ASSERT_TRUE(manager()->upgradeWeapon(w));
    EXPECT_EQ(w->getWeaponUpgradedLevel(), 3);
    EXPECT_EQ(w->getWeaponDPS(), 13);
    EXPECT_EQ(user->getNumSilverMateria(), 0);
    EXPECT_EQ(user->getNumEarthMateria(), 1);
    // Reported in the data's column order: silver before earth.
    EXPECT_EQ(events, (std::vector<Event>{{kEventMateriaSinkSilver, "WeaponForging", 3},
                                          {kEventMateriaSinkEarth, "WeaponForging", 3}}));
    // With 100 of both there is plenty to pay with, so it is level 3 being the last level that
    // stops the upgrade.
    user->setNumSilverMateria(100);
    user->setNumEarthMateria(100);
    EXPECT_FALSE(w->isMateriaAvailableToUpgrade());
    EXPECT_FALSE(manager()->upgradeWeapon(w));
    EXPECT_EQ(w->getWeaponUpgradedLevel(), 3);
    // An unforged weapon is never upgraded.
    EXPECT_FALSE(manager()->upgradeWeapon(weapon(1)));
}

TEST_F(WeaponManagerTest, TheStoredTextIsCompactSortedAndComplete) {
    load();
    manager();  // a new player: the default text is written into the record
    const std::string text = UserData::getInstance()->getWeaponsData();
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(text.find('\n'), text.size() - 1);
    // rfind() with position 0 can match at the very start alone, which makes this a test for the
    // prefix.
    EXPECT_EQ(text.rfind("{\"W0\":{\"isWeaponForged\":false,\"weaponUpgradedLevel\":0},\"W1\":", 0), 0u)
        << text;
    // Ascending key order: "W10" comes before "W2".
    EXPECT_LT(text.find("\"W10\""), text.find("\"W2\""));
    Json::Value object = quest_test::parse(text);
    EXPECT_EQ(object.size(), 17u);
    EXPECT_EQ(saves(), 0u);
}

TEST_F(WeaponManagerTest, AStoredForgedWeaponLoadsItsLevelAndIsListedOnceHoweverOftenLoaded) {
    load();
    UserData::getInstance()->setWeaponsData(
        "{\"W3\":{\"isWeaponForged\":true,\"weaponUpgradedLevel\":2},\"W0\":{\"isWeaponForged\":true,"
        "\"weaponUpgradedLevel\":0}}\n");
    WeaponManager* m = manager();
    EXPECT_EQ(weapon(3)->getWeaponDPS(), 42);
    // If a load appended to the forged list, these two would leave both weapons in it three times.
    // The text gives W3 first, yet the dagger leads the list.
    m->loadWeaponUserData();
    m->loadWeaponUserData();
    EXPECT_EQ(m->getForgedWeapons(), (std::vector<Weapons>{kWeaponDagger, kWeaponShortSword}));
    // Weapons the text leaves out are unforged at level 0.
    EXPECT_FALSE(weapon(1)->getIsWeaponForged());
    EXPECT_EQ(weapon(1)->getWeaponDPS(), 20);
}

TEST_F(WeaponManagerTest, RenamingAWeaponDetachesItButItsStoredStateIsKept) {
    load();
    UserData::getInstance()->setWeaponsData(
        "{\"Old Name\":{\"isWeaponForged\":true,\"weaponUpgradedLevel\":3}}\n");
    manager();
    EXPECT_TRUE(manager()->getForgedWeapons().empty());
    // No weapon claims "Old Name" now, so the manager has to carry that member along from loading
    // to saving.
    const std::string text = manager()->saveWeaponsData();
    // Back under its old name in the data, the weapon would find its state again.
    EXPECT_NE(text.find("\"Old Name\":{\"isWeaponForged\":true,\"weaponUpgradedLevel\":3}"),
              std::string::npos)
        << text;
}

TEST_F(WeaponManagerTest, MemberNamesThatAreNotUtf8NeverComeOutTwiceInTheSave) {
    load();
    // Two names that are not UTF-8 are both written as "x" and U+FFFD, which a third, well-formed name
    // already is; the damaged copy goes through the salvage of a cut-short text.
    const std::string members =
        "{\"x\xff\":{\"a\":1},\"x\xfe\":{\"a\":2},\"x\xef\xbf\xbd\":{\"a\":3},"
        "\"W1\":{\"isWeaponForged\":true,\"weaponUpgradedLevel\":1}";
    for (const std::string& stored : {members + "}", members + ",\"W2\":{\"isWea"}) {
        // Without this, the next manager() call would return the manager that has already read an
        // earlier text.
        WeaponManager::destroyInstanceForTests();
        UserData::getInstance()->setWeaponsData(stored);
        const std::string saved = manager()->saveWeaponsData();
        const size_t at = saved.find("\"x\\ufffd\":");
        ASSERT_NE(at, std::string::npos) << saved;
        EXPECT_EQ(saved.find("\"x\\ufffd\":", at + 1), std::string::npos) << saved;
        // Of the three members that end up under this name, the one that was well formed from the
        // start supplies the value, 3.
        EXPECT_NE(saved.find("\"x\\ufffd\":{\"a\":3}"), std::string::npos) << saved;
        // Loaded again, the same weapons and the same text.
        WeaponManager::destroyInstanceForTests();
        EXPECT_EQ(manager()->getForgedWeapons(), (std::vector<Weapons>{kWeaponHammer})) << saved;
        EXPECT_EQ(manager()->saveWeaponsData(), saved);
    }
}

// Damaged or odd stored texts: what the player keeps.
struct StoredCase {
    const char* name;
    std::string text;
    std::vector<Weapons> forged;
    std::vector<int> levels;  // of W0, W1, W2
};

void PrintTo(const StoredCase& c, std::ostream* os) {
    *os << c.name;
}

class StoredWeaponsText : public WeaponManagerTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredWeaponsText, KeepsWhatCanBeReadAndLosesNothingOnTheNextSave) {
    load();
    UserData::getInstance()->setWeaponsData(GetParam().text);
    WeaponManager* m = manager();
    EXPECT_EQ(m->getForgedWeapons(), GetParam().forged);
    for (int id = 0; id < 3; ++id)
        EXPECT_EQ(weapon(id)->getWeaponUpgradedLevel(), GetParam().levels[id]) << id;
    // Saved and loaded again by a fresh manager, the same weapons are forged at the same levels.
    m->saveWeaponsData();
    WeaponManager::destroyInstanceForTests();
    for (int id = 0; id < 17; ++id) weapon(id)->setIsWeaponForged(false);
    EXPECT_EQ(manager()->getForgedWeapons(), GetParam().forged);
    for (int id = 0; id < 3; ++id)
        EXPECT_EQ(weapon(id)->getWeaponUpgradedLevel(), GetParam().levels[id]) << id;
}

// CutShort loses W2, whose member breaks off, and keeps the two before it. With garbage in the
// middle, what was read ahead of it stays: W2 at level 3. Levels are brought into 0 to 3, so 7
// becomes 3 and -2 becomes 0, and the unforged W2 loads at level 0 although its text says 2. A
// forged flag of 1 counts as true, "yes" and an empty array do not, and a level written as the
// string "2" reads as 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredWeaponsText,
    ::testing::Values(
        StoredCase{
            "CutShort",
            "{\"W0\":{\"isWeaponForged\":true,\"weaponUpgradedLevel\":2},\"W1\":{\"isWeaponForged\":true,"
            "\"weaponUpgradedLevel\":1},\"W2\":{\"isWea",
            {kWeaponDagger, kWeaponHammer},
            {2, 1, 0}},
        StoredCase{"GarbageInTheMiddle",
                   "{\"W2\":{\"isWeaponForged\":true,\"weaponUpgradedLevel\":3}, ### \"W0\":{}}",
                   {kWeaponTomahawk},
                   {0, 0, 3}},
        StoredCase{"NotJsonAtAll", "weapons!", {}, {0, 0, 0}},
        StoredCase{
            "LevelsOutOfRange",
            "{\"W0\":{\"isWeaponForged\":true,\"weaponUpgradedLevel\":7},\"W1\":{\"isWeaponForged\":true,"
            "\"weaponUpgradedLevel\":-2},\"W2\":{\"isWeaponForged\":false,\"weaponUpgradedLevel\":2}}",
            {kWeaponDagger, kWeaponHammer},
            {3, 0, 0}},
        StoredCase{"WrongTypes",
                   "{\"W0\":{\"isWeaponForged\":1,\"weaponUpgradedLevel\":\"2\"},\"W1\":{\"isWeaponForged\":"
                   "\"yes\"},"
                   "\"W2\":[]}",
                   {kWeaponDagger},
                   {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WeaponManagerTest, TheCostPictureShowsOnlyWhatIsPaidCentredOnItsNode) {
    load();
    // Weapon 2's first upgrade costs 1 silver and 1 earth.
    engine::RefPtr<engine::Node> row(weapon(2)->getSpriteOfMateriaNeededToUpgrade(1));
    ASSERT_TRUE(row);
    // Two kinds give two figures and two pictures. The x follows 30 - 50 * kinds, here 30 - 100 =
    // -70, which centres the row.
    EXPECT_EQ(row->getChildrenCount(), 4u);
    EXPECT_FLOAT_EQ(row->getPositionX(), -70.f);
    // front() runs on failure alone, since the streamed part of an expectation is skipped when it
    // holds; on an empty list there would be nothing to return.
    EXPECT_TRUE(app.missingResources().empty()) << app.missingResources().front();
}

}  // namespace
