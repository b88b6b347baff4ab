#include <gtest/gtest.h>

#include <string>

#include "Player/UserData.h"
#include "Player/UserDataFakeGameObject.h"
#include "Quest/QuestTestSupport.h"
#include "Weapons/WeaponManager.h"
#include "fuzz_regressions/FuzzFixtures.h"

namespace {

class WeaponsDataReproducerTest : public quest_test::QuestTest {
protected:
    WeaponsDataReproducerTest() : cloud(app) {}

    // A fresh manager over the stored text, as at a launch.
    WeaponManager* loadFresh(const std::string& text) {
        WeaponManager::destroyInstanceForTests();
        UserData::getInstance()->setWeaponsData(text);
        return WeaponManager::getInstance();
    }

    duvovo_test::UserDataFakeGameObject cloud;
};

// A stored text whose member names were not UTF-8 in two places that the writer makes alike: the save
// held one name twice, so the next launch read one member fewer and saved a different text.
TEST_F(WeaponsDataReproducerTest, NamesWrittenAlikeSaveOnceAndReadBackTheSame) {
    const std::string text = fuzz_regressions::fixture("weapons_data", "names_not_utf8_written_alike");
    ASSERT_FALSE(text.empty());
    WeaponManager::initWeaponsDataFromGameData(quest_test::parse(quest_test::weaponSection()));

    const std::string saved = loadFresh(text)->saveWeaponsData();
    Json::Value out;
    ASSERT_TRUE(WeaponManager::readStoredText(saved, out)) << saved;

    WeaponManager* again = loadFresh(saved);
    EXPECT_EQ(again->saveWeaponsData(), saved);
    Json::Value reread;
    ASSERT_TRUE(WeaponManager::readStoredText(again->saveWeaponsData(), reread));
    EXPECT_EQ(reread.getMemberNames(), out.getMemberNames());
}

}  // namespace
