/*
 * Checks a purchase pack from its figures to the screen: drawing its random stones, granting its
 * rewards to UserData, copying it, and building the two rows that show it. A pack holds random
 * rare Materia as a mere count until addRandomMateria turns it into stones of definite kinds,
 * which is done on a copy so the original stays unresolved. The fixture gives every stock a known
 * start, while a fake cloud object counts the saves and an event recorder keeps the analytics, so
 * a test can see each effect of a grant.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "Online/AnalyticsManager.h"
#include "Player/UserData.h"
#include "Player/UserDataFakeGameObject.h"
#include "RewardsAndPacks/PurchasePack.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/TestApp.h"
#include "engine/text/Label.h"
#include "support/AnalyticsEvents.h"

namespace {

using engine::testing::TestApp;

// The sum over the four kinds does not depend on which ones were drawn, so it can be checked
// without seeding the generator.
int stones(const PurchasePack& p) {
    return p.getEarthStoneReward() + p.getWaterStoneReward() + p.getWindStoneReward() +
           p.getFireStoneReward();
}

// `app` has to stay declared before `cloud`, which is constructed from it.
class PurchasePackTest : public ::testing::Test {
protected:
    void SetUp() override {
        user = UserData::getInstance();
        user->setCoinCount(10);
        user->setLivesCount(2);
        // Every stock starts at 1 and not at 0, so adding can be told from overwriting: 2 gold
        // must give 3, and silver, not in the pack, must stay 1.
        for (auto set :
             {&UserData::setNumCopperMateria, &UserData::setNumSilverMateria, &UserData::setNumGoldMateria,
              &UserData::setNumPlatinumMateria, &UserData::setNumEarthMateria, &UserData::setNumFireMateria,
              &UserData::setNumAirMateria, &UserData::setNumWaterMateria})
            (user->*set)(1);
    }
    void TearDown() override {
        // Runs after every test, so a preview row that asks for an image that cannot be found
        // fails here even if its labels are right.
        EXPECT_TRUE(app.missingResources().empty()) << app.missingResources().front();
    }

    // Looks at direct children only and keeps their order, so the expected lists also fix the
    // order in which a row adds its labels.
    static std::vector<std::string> texts(engine::Node* row) {
        std::vector<std::string> out;
        for (engine::Node* child : row->getChildren())
            if (auto* label = dynamic_cast<engine::Label*>(child)) out.push_back(label->getString());
        return out;
    }
    // A failed dynamic_cast gives null and adds 0, so labels are not counted.
    static size_t thumbs(engine::Node* row) {
        size_t n = 0;
        for (engine::Node* child : row->getChildren()) n += dynamic_cast<engine::Sprite*>(child) != nullptr;
        return n;
    }

    TestApp app;
    duvovo_test::UserDataFakeGameObject cloud{app};
    UserData* user = nullptr;
    test_support::AnalyticsEvents events;
};

TEST_F(PurchasePackTest, RandomRareMateriaAddsExactlyThatManyStonesDrawnInOrder) {
    for (long seed : {1L, 7L, 42L, 2024L}) {
        SCOPED_TRACE(seed);
        PurchasePack pack;
        pack.setRandomRareMateriaCount(3);
        // One stone is set beforehand to show that the draws add to a kind and do not replace it:
        // 1 + 3 makes 4.
        pack.setEarthStoneReward(1);
        srand48(seed);
        pack.addRandomMateria(3);
        EXPECT_EQ(stones(pack), 4);
        // Drawing does not use up the count, so calling addRandomMateria again would add further
        // stones.
        EXPECT_EQ(pack.getRandomRareMateriaCount(), 3);

        // Each draw is lrand48() % 4: earth, water, wind, fire.
        srand48(seed);
        // The same seed replays the same numbers. The tally starts with the earth stone set above,
        // and it matches only if the pack takes exactly one number per stone and no others.
        int expected[4] = {1, 0, 0, 0};
        for (int i = 0; i < 3; ++i) ++expected[lrand48() % 4];
        EXPECT_EQ(pack.getEarthStoneReward(), expected[0]);
        EXPECT_EQ(pack.getWaterStoneReward(), expected[1]);
        EXPECT_EQ(pack.getWindStoneReward(), expected[2]);
        EXPECT_EQ(pack.getFireStoneReward(), expected[3]);
    }
    // Zero and negative counts both draw nothing.
    for (int count : {0, -3}) {
        PurchasePack pack;
        pack.addRandomMateria(count);
        EXPECT_EQ(stones(pack), 0);
    }
}

TEST_F(PurchasePackTest, GrantingAddsEveryRewardSavesAtOnceAndReportsTheNonZeroOnes) {
    PurchasePack crate;
    crate.setCopperReward(5);
    crate.setGoldReward(2);
    crate.setWaterStoneReward(1);
    crate.setFireStoneReward(3);
    crate.setLivesReward(4);
    crate.setPackPrice(2200);
    crate.addRewardsOnPurchase();
    EXPECT_EQ(user->getCoinCount(), 10) << "the coin price is the screen's to take";
    EXPECT_EQ(user->getNumCopperMateria(), 6);
    EXPECT_EQ(user->getNumSilverMateria(), 1);
    EXPECT_EQ(user->getNumGoldMateria(), 3);
    EXPECT_EQ(user->getNumWaterMateria(), 2);
    EXPECT_EQ(user->getNumFireMateria(), 4);
    EXPECT_EQ(user->getNumAirMateria(), 1);
    EXPECT_EQ(user->getLivesCount(), 6);
    // A single save covers the whole crate, however many kinds it holds.
    EXPECT_EQ(cloud.host().callCount("saveGameObjectEventually"), 1u);
    // The comparison is exact, including the order: lives, then metals, then fire before water,
    // although water was set first. Kinds with 0, such as silver, have no entry.
    EXPECT_EQ(events, (std::vector<test_support::AnalyticsEvent>{{kEventLifeSource, "Purchase", 4},
                                                                 {kEventMateriaSourceCopper, "Purchase", 5},
                                                                 {kEventMateriaSourceGold, "Purchase", 2},
                                                                 {kEventMateriaSourceFire, "Purchase", 3},
                                                                 {kEventMateriaSourceWater, "Purchase", 1}}));

    // A store pack of coins reports coins only; one of no coins reports nothing.
    events.clear();
    PurchasePack coins;
    coins.setCoinReward(1000);
    coins.addRewardsOnPurchase();
    EXPECT_EQ(user->getCoinCount(), 1010);
    EXPECT_EQ(events, (std::vector<test_support::AnalyticsEvent>{{kEventCoinSource, "Purchase", 1000}}));
    events.clear();
    PurchasePack empty;
    // The id alone gives no reward, so no event is sent.
    empty.setPackID("duvovo.free");
    empty.addRewardsOnPurchase();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(user->getCoinCount(), 1010);

    // Stocks at their limit stay there.
    user->setCoinCount(INT_MAX - 10);
    // A plain sum of INT_MAX - 10 and 1000 would overflow the int; the grant has to stop at
    // INT_MAX.
    coins.addRewardsOnPurchase();
    EXPECT_EQ(user->getCoinCount(), INT_MAX);
}

TEST_F(PurchasePackTest, ACopyCarriesEveryFigureAndLivesOnItsOwn) {
    PurchasePack original;
    original.setPackID("id");
    original.setPackName("Gold Crate");
    original.setPackDesc("Six gold");
    original.setPackPrice(2200.f);
    original.setGoldReward(6);
    original.setRandomRareMateriaCount(1);
    original.setLivesReward(2);
    PurchasePack copy(original);
    // Drawn on the copy after copying, so any sharing between the two packs would show up as a
    // stone in the original.
    copy.addRandomMateria(copy.getRandomRareMateriaCount());
    EXPECT_EQ(copy.getPackName(), "Gold Crate");
    EXPECT_EQ(copy.getPackDesc(), "Six gold");
    EXPECT_EQ(copy.getPackID(), "id");
    EXPECT_FLOAT_EQ(copy.getPackPrice(), 2200.f);
    EXPECT_EQ(copy.getGoldReward(), 6);
    EXPECT_EQ(copy.getLivesReward(), 2);
    EXPECT_EQ(stones(copy), 1);
    EXPECT_EQ(stones(original), 0) << "the catalogue's pack keeps its stones unresolved";
    PurchasePack assigned;
    assigned = copy;
    EXPECT_EQ(stones(assigned), 1);
    // Assignment copies the pack's figures but not its reference count: the target keeps its own
    // count of 1, which is what decides when it is deleted.
    EXPECT_EQ(assigned.getReferenceCount(), 1u);
}

TEST_F(PurchasePackTest, TheStorePreviewShowsMetalsThenRareMateriaOrTheLives) {
    // The six numbers are the pack's rewards; `labels` and `thumbs` are what the row must show.
    // Rare stones get a line of text but no picture, so 5 platinum with 3 rare gives two labels
    // and one thumb.
    struct Case {
        const char* what;
        int copper, silver, gold, platinum, rare, lives;
        std::vector<std::string> labels;
        size_t thumbs;
    };
    const Case cases[] = {
        {"two metals", 10, 0, 4, 0, 0, 0, {"10", "4"}, 2},
        {"a metal and rare stones", 0, 0, 0, 5, 3, 0, {"5", "3 Rare Materia"}, 1},
        {"rare stones only", 0, 0, 0, 0, 2, 0, {"2 Rare Materia"}, 0},
        {"lives only", 0, 0, 0, 0, 0, 5, {"5 Lives"}, 0},
        {"all four metals", 1, 2, 3, 4, 0, 9, {"1", "2", "3", "4"}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PurchasePack p;
        p.setCopperReward(c.copper);
        p.setSilverReward(c.silver);
        p.setGoldReward(c.gold);
        p.setPlatinumReward(c.platinum);
        p.setRandomRareMateriaCount(c.rare);
        p.setLivesReward(c.lives);
        engine::RefPtr<engine::Node> row(p.getSpriteOfMateriaReward());
        ASSERT_TRUE(row);
        // The row is anchored at its left edge and middle height, so it grows to the right from
        // where it is placed.
        EXPECT_FLOAT_EQ(row->getAnchorPoint().x, 0.f);
        EXPECT_FLOAT_EQ(row->getAnchorPoint().y, 0.5f);
        // Lives are shown only when there is no Materia: the last case has 9 lives and no label
        // for them.
        EXPECT_EQ(texts(row.get()), c.labels);
        EXPECT_EQ(thumbs(row.get()), c.thumbs);
        // Entries 80 points apart; rare Materia under the metals when both show.
        std::vector<float> xs, ys;
        for (engine::Node* child : row->getChildren())
            if (dynamic_cast<engine::Label*>(child)) {
                xs.push_back(child->getPositionX());
                ys.push_back(child->getPositionY());
            }
        // Only with two or more metals are the first two labels neighbours in the same line.
        if (c.thumbs >= 2) {
            EXPECT_FLOAT_EQ(xs[1] - xs[0], 80.f);
        }
        // The rare Materia label is the last one added; a smaller y means lower on the screen.
        if (c.thumbs >= 1 && c.rare) {
            EXPECT_LT(ys.back(), ys.front());
        }
    }
}

TEST_F(PurchasePackTest, TheResultRowShowsEveryMateriaShiftedLeftOrTheLives) {
    PurchasePack p;
    p.setGoldReward(6);
    p.setEarthStoneReward(1);
    p.setWindStoneReward(2);
    p.setLivesReward(3);
    engine::RefPtr<engine::Node> row(p.getSpriteOfMateriaRewardOnPurchaseComplete());
    ASSERT_TRUE(row);
    // Stones are listed by kind here, unlike in the preview, and the 3 lives are left out because
    // there is Materia to show.
    EXPECT_EQ(texts(row.get()), (std::vector<std::string>{"6", "1", "2"}));
    EXPECT_EQ(thumbs(row.get()), 3u);
    std::vector<float> xs;
    for (engine::Node* child : row->getChildren())
        if (dynamic_cast<engine::Label*>(child)) xs.push_back(child->getPositionX());
    // The same 80 point step as in the preview, but starting at -150: -150, -70, 10.
    EXPECT_EQ(xs, (std::vector<float>{-150.f, -70.f, 10.f}));

    PurchasePack lives;
    lives.setLivesReward(5);
    engine::RefPtr<engine::Node> more(lives.getSpriteOfMateriaRewardOnPurchaseComplete());
    EXPECT_EQ(texts(more.get()), std::vector<std::string>{"5 More Lives"});
    EXPECT_EQ(thumbs(more.get()), 0u);
    // Centred on where the row is placed.
    const engine::Node* words = more->getChildren().front();
    EXPECT_FLOAT_EQ(words->getPositionX(), 0.f);
    EXPECT_FLOAT_EQ(words->getAnchorPoint().x, 0.5f);
}

}  // namespace
