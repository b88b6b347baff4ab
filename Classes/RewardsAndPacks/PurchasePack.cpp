/*
 * Copies a pack's figures, pays them into the player's record and builds the two rows that show
 * them. A crate's random stones exist only as a count until addRandomMateria turns them into
 * earth, water, wind and fire rewards; paying and the result row read those four fields and not
 * the count, so the draw has to come first and on the same object. The store row reads the count
 * instead and looks the same before and after the draw. Both rows leave out zero figures and fall
 * back to the lives when nothing else is there to show.
 */
#include "RewardsAndPacks/PurchasePack.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "Online/AnalyticsManager.h"
#include "Player/UserData.h"
#include "RewardsAndPacks/RewardArithmetic.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"

namespace {

constexpr const char* kPurchaseDetail = "Purchase";
constexpr const char* kCopperThumb = "WeaponWorkshop/copperThumb.png";
constexpr const char* kSilverThumb = "WeaponWorkshop/silverThumb.png";
constexpr const char* kGoldThumb = "WeaponWorkshop/goldThumb.png";
constexpr const char* kPlatinumThumb = "WeaponWorkshop/platinumThumb.png";
constexpr const char* kEarthThumb = "WeaponWorkshop/earthThumb.png";
constexpr const char* kWaterThumb = "WeaponWorkshop/waterThumb.png";
constexpr const char* kWindThumb = "WeaponWorkshop/windThumb.png";
constexpr const char* kFireThumb = "WeaponWorkshop/fireThumb.png";
// Points a thumbnail takes beside its count, and the height of one line of a preview.
constexpr float kThumbSide = 44.f;
constexpr float kLineHeight = 50.f;

// One figure of a row with the path of its picture; the path points at one of the constants above,
// so copying an entry is cheap and nothing has to be freed.
struct Entry {
    int count;
    const char* thumb;
};

// Anchored at its left middle so that a caller's x is where the text begins. A label that could
// not be made comes back as null, and callers leave it out.
engine::Label* previewLabel(const std::string& text) {
    engine::Label* label =
        engine::Label::createWithTTF(text, PurchasePack::kPreviewFont, PurchasePack::kPreviewFontSize);
    if (label) label->setAnchorPoint(engine::Vec2(0.f, 0.5f));
    return label;
}

// One "count thumbnail" entry at `x` on the line at height `y`.
void addEntry(engine::Node* row, const Entry& e, float x, float y) {
    // Starts at `x` itself, so that without a count label the thumbnail takes the label's place.
    // With a label 30 points wide at x = 80, the thumbnail starts at 80 + 30 + 4 = 114.
    float thumbX = x;
    if (engine::Label* count = previewLabel(engine::stringFormat("%d", e.count))) {
        count->setPosition(x, y);
        row->addChild(count);
        thumbX += count->getContentSize().width + 4.f;
    }
    if (engine::Sprite* thumb = engine::Sprite::create(e.thumb)) {
        thumb->setAnchorPoint(engine::Vec2(0.f, 0.5f));
        const engine::Size art = thumb->getContentSize();
        // Scaled by the longer side, which keeps the proportions: art of 88 by 44 gets 44 / 88 =
        // 0.5 and is drawn 44 by 22. The size test keeps a zero out of the division.
        if (art.width > 0 && art.height > 0) thumb->setScale(kThumbSide / std::max(art.width, art.height));
        thumb->setPosition(thumbX, y);
        row->addChild(thumb);
    }
}

// The size is set from the caller's figures, not from the children added later;
// getSpriteOfMateriaReward reads the height back to place its top line.
engine::Node* makeRow(float width, float height) {
    engine::Node* row = engine::Node::create();
    if (!row) return nullptr;
    row->setAnchorPoint(engine::Vec2(0.f, 0.5f));
    row->setContentSize(engine::Size(width, height));
    return row;
}

}  // namespace

PurchasePack::PurchasePack() = default;

// The base is default-constructed rather than copied, so the new pack starts with a reference
// count of its own. The members are listed by hand: a new one has to be added here and in
// operator=, or copies lose it without any error.
PurchasePack::PurchasePack(const PurchasePack& o)
    : engine::Ref(),
      packId_(o.packId_),
      packName_(o.packName_),
      packPrice_(o.packPrice_),
      packDesc_(o.packDesc_),
      coinReward_(o.coinReward_),
      copperReward_(o.copperReward_),
      silverReward_(o.silverReward_),
      goldReward_(o.goldReward_),
      platinumReward_(o.platinumReward_),
      earthStoneReward_(o.earthStoneReward_),
      fireStoneReward_(o.fireStoneReward_),
      windStoneReward_(o.windStoneReward_),
      waterStoneReward_(o.waterStoneReward_),
      randomRareMateriaCount_(o.randomRareMateriaCount_),
      livesReward_(o.livesReward_) {}

PurchasePack& PurchasePack::operator=(const PurchasePack& o) {
    if (this == &o) return *this;
    // The reference count is this object's own; only the pack's figures are copied.
    packId_ = o.packId_;
    packName_ = o.packName_;
    packPrice_ = o.packPrice_;
    packDesc_ = o.packDesc_;
    coinReward_ = o.coinReward_;
    copperReward_ = o.copperReward_;
    silverReward_ = o.silverReward_;
    goldReward_ = o.goldReward_;
    platinumReward_ = o.platinumReward_;
    earthStoneReward_ = o.earthStoneReward_;
    fireStoneReward_ = o.fireStoneReward_;
    windStoneReward_ = o.windStoneReward_;
    waterStoneReward_ = o.waterStoneReward_;
    randomRareMateriaCount_ = o.randomRareMateriaCount_;
    livesReward_ = o.livesReward_;
    return *this;
}

PurchasePack::~PurchasePack() = default;

// Adds to what the stone fields already hold, so a second call on the same pack draws a second set
// on top. Draws of 0, 2 and 0 for a count of 3 give two earth stones and one wind stone.
void PurchasePack::addRandomMateria(int count) {
    for (int i = 0; i < count; ++i) {
        // lrand48() is never negative, so the remainder is 0 to 3 and the default case stands for
        // 3 alone.
        switch (lrand48() % 4) {
            case 0:
                earthStoneReward_ = addReward(earthStoneReward_, 1);
                break;
            case 1:
                waterStoneReward_ = addReward(waterStoneReward_, 1);
                break;
            case 2:
                windStoneReward_ = addReward(windStoneReward_, 1);
                break;
            default:
                fireStoneReward_ = addReward(fireStoneReward_, 1);
                break;
        }
    }
}

// Pays in full on each call and keeps no mark of having paid, so the caller has to see to it that
// one purchase makes one call. Random stones still undrawn are not paid.
void PurchasePack::addRewardsOnPurchase() {
    UserData* user = UserData::getInstance();
    // The sum stops at the int limit: a stock of INT_MAX - 5 with a reward of 10 becomes INT_MAX.
    user->setCoinCount(addReward(user->getCoinCount(), coinReward_));
    user->setNumCopperMateria(addReward(user->getNumCopperMateria(), copperReward_));
    user->setNumSilverMateria(addReward(user->getNumSilverMateria(), silverReward_));
    user->setNumGoldMateria(addReward(user->getNumGoldMateria(), goldReward_));
    user->setNumPlatinumMateria(addReward(user->getNumPlatinumMateria(), platinumReward_));
    user->setNumEarthMateria(addReward(user->getNumEarthMateria(), earthStoneReward_));
    user->setNumFireMateria(addReward(user->getNumFireMateria(), fireStoneReward_));
    // The stone called wind in a pack is called air in the player's record.
    user->setNumAirMateria(addReward(user->getNumAirMateria(), windStoneReward_));
    user->setNumWaterMateria(addReward(user->getNumWaterMateria(), waterStoneReward_));
    user->setLivesCount(addReward(user->getLivesCount(), livesReward_));
    // Comes after the last setter, so that one save carries the whole pack.
    user->writeDataToParseUserGameObject(true);

    // These are the pack's own figures, not the change in the stock, so a stock held at its limit
    // still reports the full reward.
    const std::pair<eventType, int> reported[] = {
        {kEventCoinSource, coinReward_},
        {kEventLifeSource, livesReward_},
        {kEventMateriaSourceCopper, copperReward_},
        {kEventMateriaSourceSilver, silverReward_},
        {kEventMateriaSourceGold, goldReward_},
        {kEventMateriaSourcePlatinum, platinumReward_},
        {kEventMateriaSourceEarth, earthStoneReward_},
        {kEventMateriaSourceFire, fireStoneReward_},
        {kEventMateriaSourceWind, windStoneReward_},
        {kEventMateriaSourceWater, waterStoneReward_},
    };
    AnalyticsManager* analytics = AnalyticsManager::getInstance();
    for (const auto& [kind, amount] : reported)
        if (amount != 0) analytics->TrackEvent(kind, kPurchaseDetail, amount);
}

// Works from the bottom up in lines of 50 points. Three metals and a rare count give a row of 240
// by 100, with the metals centred at height 75 and the words at 25; with only one of the two, the
// row is 50 high and its line sits at 25.
engine::Node* PurchasePack::getSpriteOfMateriaReward() const {
    std::vector<Entry> metals;
    for (const Entry& e : {Entry{copperReward_, kCopperThumb}, Entry{silverReward_, kSilverThumb},
                           Entry{goldReward_, kGoldThumb}, Entry{platinumReward_, kPlatinumThumb}})
        if (e.count != 0) metals.push_back(e);
    const bool rare = randomRareMateriaCount_ != 0;
    const bool twoLines = !metals.empty() && rare;
    // Counting at least one entry keeps a row without metals one step (80 points) wide instead of
    // 0.
    engine::Node* row = makeRow(kPreviewStep * static_cast<float>(std::max<size_t>(metals.size(), 1)),
                                twoLines ? 2 * kLineHeight : kLineHeight);
    if (!row) return nullptr;
    const float top = row->getContentSize().height - kLineHeight / 2;
    for (size_t i = 0; i < metals.size(); ++i)
        addEntry(row, metals[i], kPreviewStep * static_cast<float>(i), top);
    if (rare) {
        // Below the metals, or on their line when there are none.
        if (engine::Label* label =
                previewLabel(engine::stringFormat("%d Rare Materia", randomRareMateriaCount_))) {
            label->setPosition(0.f, kLineHeight / 2);
            row->addChild(label);
        }
    } else if (metals.empty()) {
        if (engine::Label* label = previewLabel(engine::stringFormat("%d Lives", livesReward_))) {
            label->setPosition(0.f, kLineHeight / 2);
            row->addChild(label);
        }
    }
    return row;
}

// Shows the stones by kind from the drawn fields, so it agrees with what addRewardsOnPurchase
// pays.
engine::Node* PurchasePack::getSpriteOfMateriaRewardOnPurchaseComplete() const {
    std::vector<Entry> shown;
    for (const Entry& e : {Entry{copperReward_, kCopperThumb}, Entry{silverReward_, kSilverThumb},
                           Entry{goldReward_, kGoldThumb}, Entry{platinumReward_, kPlatinumThumb},
                           Entry{earthStoneReward_, kEarthThumb}, Entry{waterStoneReward_, kWaterThumb},
                           Entry{windStoneReward_, kWindThumb}, Entry{fireStoneReward_, kFireThumb}})
        if (e.count != 0) shown.push_back(e);
    engine::Node* row =
        makeRow(kPreviewStep * static_cast<float>(std::max<size_t>(shown.size(), 1)), kLineHeight);
    if (!row) return nullptr;
    const float middle = kLineHeight / 2;
    // The row moves left as it grows, so the popup's middle stays near its middle.
    const float shift = kResultShift * static_cast<float>(shown.size());
    for (size_t i = 0; i < shown.size(); ++i)
        addEntry(row, shown[i], kPreviewStep * static_cast<float>(i) - shift, middle);
    if (shown.empty()) {
        if (engine::Label* label = previewLabel(engine::stringFormat("%d More Lives", livesReward_))) {
            // Alone on the row, the words stand on the popup's middle rather than start there.
            label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            label->setPosition(0.f, middle);
            row->addChild(label);
        }
    }
    return row;
}
