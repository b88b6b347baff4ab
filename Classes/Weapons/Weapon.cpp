/*
 * Keeps a weapon's Materia costs, upgrade level and strike damage, takes payment from the player's
 * counts, and builds the picture of a cost row. Costs sit in one list per kind, and the
 * constructor and setCostList hold each list at four entries, so a checked row can be indexed
 * directly. A step has a fixed order: isMateriaAvailableToUpgrade looks at the row of the next
 * step, the caller sets the new level, and updateMateriaNeededToUpgrade pays the row of the level
 * now set. For an upgrade, paying first would charge the row of the level being left.
 */
#include "Weapons/Weapon.h"

#include "Online/AnalyticsManager.h"
#include "Online/eventType.h"
#include "Player/UserData.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"

namespace {

using Kind = Weapon::MateriaKind;

// Availability is checked, and the cost paid and reported, in the order the tuning data lists the
// kinds (water before wind before fire), which is not the order of the fields.
constexpr Kind kPayingOrder[Weapon::kMateriaKindCount] = {
    Weapon::kCopper, Weapon::kSilver, Weapon::kGold, Weapon::kPlatinum,
    Weapon::kEarth,  Weapon::kWater,  Weapon::kWind, Weapon::kFire,
};

// Looked up by MateriaKind value, so kKinds must keep the enum's order; kPayingOrder only decides
// the order of the loops.
struct KindInfo {
    eventType sink;
    const char* thumb;
};

// By field order.
constexpr KindInfo kKinds[Weapon::kMateriaKindCount] = {
    {kEventMateriaSinkCopper, "WeaponWorkshop/copperThumb.png"},
    {kEventMateriaSinkSilver, "WeaponWorkshop/silverThumb.png"},
    {kEventMateriaSinkGold, "WeaponWorkshop/goldThumb.png"},
    {kEventMateriaSinkPlatinum, "WeaponWorkshop/platinumThumb.png"},
    {kEventMateriaSinkEarth, "WeaponWorkshop/earthThumb.png"},
    {kEventMateriaSinkFire, "WeaponWorkshop/fireThumb.png"},
    {kEventMateriaSinkWind, "WeaponWorkshop/windThumb.png"},
    {kEventMateriaSinkWater, "WeaponWorkshop/waterThumb.png"},
};

constexpr const char* kSinkDetail = "WeaponForging";
constexpr const char* kCostFont = "Fonts/TC_Regular.TTF";
constexpr float kCostFontSize = 30.f;
constexpr float kCostStep = 100.f;

int ownedBy(const UserData* user, Kind kind) {
    switch (kind) {
        case Weapon::kCopper:
            return user->getNumCopperMateria();
        case Weapon::kSilver:
            return user->getNumSilverMateria();
        case Weapon::kGold:
            return user->getNumGoldMateria();
        case Weapon::kPlatinum:
            return user->getNumPlatinumMateria();
        case Weapon::kEarth:
            return user->getNumEarthMateria();
        case Weapon::kFire:
            return user->getNumFireMateria();
        case Weapon::kWind:
            // The player's data keeps wind under the name air; setOwned uses the matching setter.
            return user->getNumAirMateria();
        case Weapon::kWater:
            return user->getNumWaterMateria();
    }
    // Reached only by a value that names no kind, which an enum based on int can hold.
    return 0;
}

void setOwned(UserData* user, Kind kind, int count) {
    switch (kind) {
        case Weapon::kCopper:
            user->setNumCopperMateria(count);
            break;
        case Weapon::kSilver:
            user->setNumSilverMateria(count);
            break;
        case Weapon::kGold:
            user->setNumGoldMateria(count);
            break;
        case Weapon::kPlatinum:
            user->setNumPlatinumMateria(count);
            break;
        case Weapon::kEarth:
            user->setNumEarthMateria(count);
            break;
        case Weapon::kFire:
            user->setNumFireMateria(count);
            break;
        case Weapon::kWind:
            user->setNumAirMateria(count);
            break;
        case Weapon::kWater:
            user->setNumWaterMateria(count);
            break;
    }
}

}  // namespace

// Gives each kind its four zero rows up front, so setCost can write a single row before a whole
// list has been set.
Weapon::Weapon() {
    for (CostList& list : costs_) list.assign(kCostRows, 0);
}

void Weapon::setCostList(MateriaKind kind, CostList list) {
    // Every row is read by index: a short list is padded with nothing to pay, a long one cut.
    if (list.size() != static_cast<size_t>(kCostRows)) {
        ENGINE_LOG_WARN("Weapon %d: a cost list of %zu entries; kept as %d", static_cast<int>(weaponId_),
                        list.size(), kCostRows);
        // {5, 3} becomes {5, 3, 0, 0}; of six entries the first four stay.
        list.resize(kCostRows, 0);
    }
    costs_[kind] = std::move(list);
}

void Weapon::setCost(MateriaKind kind, int value, int level) {
    if (level < 0 || level >= kCostRows) {
        ENGINE_LOG_ERROR("Weapon %d: no cost row %d; the cost %d is ignored", static_cast<int>(weaponId_),
                         level, value);
        return;
    }
    costs_[kind][static_cast<size_t>(level)] = value;
}

int Weapon::getCost(MateriaKind kind, int row) const {
    if (kind < 0 || kind >= kMateriaKindCount || row < 0 || row >= kCostRows) return 0;
    return costs_[kind][static_cast<size_t>(row)];
}

// The damage is copied from the table here, not looked up per strike, so the table must be set
// before the level; setWeaponUpgradeDPS alone leaves the old damage in force. Levels -2 and 7
// become 0 and 3.
void Weapon::setWeaponUpgradedLevel(int level) {
    if (level < 0 || level > kMaxUpgradeLevel) {
        const int fixed = level < 0 ? 0 : kMaxUpgradeLevel;
        ENGINE_LOG_ERROR("Weapon \"%s\": upgrade level %d does not exist; set to %d", name_.c_str(), level,
                         fixed);
        level = fixed;
    }
    upgradeLevel_ = level;
    if (static_cast<size_t>(level) < damageByLevel_.size()) {
        damage_ = damageByLevel_[static_cast<size_t>(level)];
    } else {
        ENGINE_LOG_ERROR("Weapon \"%s\": no damage for level %d; a strike deals 1", name_.c_str(), level);
        damage_ = 1;
    }
}

int Weapon::getOwnedMateria(MateriaKind kind) {
    return ownedBy(UserData::getInstance(), kind);
}

int Weapon::getNextCostRow() const {
    if (!forged_) return 0;
    // A forged weapon at level 1 gets row 2; at level 3 there is no row 4, hence -1.
    return upgradeLevel_ >= kMaxUpgradeLevel ? -1 : upgradeLevel_ + 1;
}

bool Weapon::isMateriaAvailableToUpgrade() const {
    if (!inCatalogue_) return false;
    const int row = getNextCostRow();
    // Has to come before the loop: getCost answers 0 for row -1, so a fully upgraded weapon would
    // otherwise count as affordable.
    if (row < 0) return false;
    const UserData* user = UserData::getInstance();
    for (Kind kind : kPayingOrder) {
        if (ownedBy(user, kind) < getCost(kind, row)) return false;
    }
    return true;
}

void Weapon::updateMateriaNeededToUpgrade() {
    UserData* user = UserData::getInstance();
    // The level is already the new one: going from 1 to 2, this is row 2, the same row the
    // availability check read.
    const int row = upgradeLevel_;
    for (Kind kind : kPayingOrder) {
        const int cost = getCost(kind, row);
        if (cost <= 0) continue;
        const int have = ownedBy(user, kind);
        if (have < cost) {
            // Callers check availability first; a count never goes below zero all the same.
            ENGINE_LOG_ERROR("Weapon \"%s\": paying %d of kind %d with only %d", name_.c_str(), cost,
                             static_cast<int>(kind), have);
        }
        // With a cost of 5, holding 12 leaves 7 and holding 3 leaves 0.
        setOwned(user, kind, have > cost ? have - cost : 0);
    }
    AnalyticsManager* analytics = AnalyticsManager::getInstance();
    for (Kind kind : kPayingOrder) {
        const int cost = getCost(kind, row);
        if (cost != 0) analytics->TrackEvent(kKinds[kind].sink, kSinkDetail, cost);
    }
}

// A level outside 0 to 3 costs 0 in every kind, so the node comes back without children; null
// means only that the node itself could not be made.
engine::Node* Weapon::getSpriteOfMateriaNeededToUpgrade(int level) const {
    engine::Node* node = engine::Node::create();
    if (!node) return nullptr;
    float x = 0.f;
    int shown = 0;
    for (Kind kind : kPayingOrder) {
        const int cost = getCost(kind, level);
        if (cost < 1) continue;
        if (engine::Label* figure =
                engine::Label::createWithTTF(engine::stringFormat("%d", cost), kCostFont, kCostFontSize)) {
            figure->setPosition(x + 30.f, 0.f);
            node->addChild(figure);
        }
        if (engine::Sprite* picture = engine::Sprite::create(kKinds[kind].thumb)) {
            picture->setPosition(x + 70.f, 0.f);
            node->addChild(picture);
        }
        // Moves on only for a kind that is shown, so skipped kinds leave no gap: the first pair
        // stands at 30 and 70, the second at 130 and 170.
        x += kCostStep;
        ++shown;
    }
    // Centres the row on the node's parent position.
    node->setPositionX(30.f - 50.f * static_cast<float>(shown));
    return node;
}
