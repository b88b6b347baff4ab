#pragma once

#include <string>

#include "engine/core/Ref.h"

namespace engine {
class Node;
}

/// \brief One pack on sale: a store pack bought with money (granting coins) or a coin pack, a crate
/// bought with coins (granting Materia and lives).
///
/// Screens copy packs from the catalogue into their own lists; a crate's random rare Materia is
/// resolved on the screen's copy when its row is built, and granting works on that same copy, so the
/// row grants exactly the stones it shows.
class PurchasePack : public engine::Ref {
public:
    /// \brief Fonts and thumbnails of the reward previews.
    static constexpr const char* kPreviewFont = "Fonts/TC_Regular.TTF";
    static constexpr float kPreviewFontSize = 30.f;
    /// \brief Points from one reward entry of a preview to the next.
    static constexpr float kPreviewStep = 80.f;
    /// \brief Points each entry of the purchase result moves the row left by.
    static constexpr float kResultShift = 50.f;

    /// \brief Every reward 0, every text empty.
    PurchasePack();
    PurchasePack(const PurchasePack& other);
    PurchasePack& operator=(const PurchasePack& other);
    ~PurchasePack() override;

    virtual std::string getPackID() const { return packId_; }
    virtual void setPackID(const std::string& id) { packId_ = id; }
    virtual std::string getPackName() const { return packName_; }
    virtual void setPackName(const std::string& name) { packName_ = name; }
    /// \brief Money for a store pack, coins for a coin pack.
    virtual float getPackPrice() const { return packPrice_; }
    virtual void setPackPrice(float price) { packPrice_ = price; }
    virtual std::string getPackDesc() const { return packDesc_; }
    virtual void setPackDesc(const std::string& desc) { packDesc_ = desc; }
    virtual int getCoinReward() const { return coinReward_; }
    virtual void setCoinReward(int v) { coinReward_ = v; }
    virtual int getCopperReward() const { return copperReward_; }
    virtual void setCopperReward(int v) { copperReward_ = v; }
    virtual int getSilverReward() const { return silverReward_; }
    virtual void setSilverReward(int v) { silverReward_ = v; }
    virtual int getGoldReward() const { return goldReward_; }
    virtual void setGoldReward(int v) { goldReward_ = v; }
    virtual int getPlatinumReward() const { return platinumReward_; }
    virtual void setPlatinumReward(int v) { platinumReward_ = v; }
    virtual int getEarthStoneReward() const { return earthStoneReward_; }
    virtual void setEarthStoneReward(int v) { earthStoneReward_ = v; }
    virtual int getFireStoneReward() const { return fireStoneReward_; }
    virtual void setFireStoneReward(int v) { fireStoneReward_ = v; }
    virtual int getWindStoneReward() const { return windStoneReward_; }
    virtual void setWindStoneReward(int v) { windStoneReward_ = v; }
    virtual int getWaterStoneReward() const { return waterStoneReward_; }
    virtual void setWaterStoneReward(int v) { waterStoneReward_ = v; }
    virtual int getRandomRareMateriaCount() const { return randomRareMateriaCount_; }
    virtual void setRandomRareMateriaCount(int v) { randomRareMateriaCount_ = v; }
    virtual int getLivesReward() const { return livesReward_; }
    virtual void setLivesReward(int v) { livesReward_ = v; }

    /// \brief Adds `count` rare stones, each drawn earth, water, wind or fire (lrand48() % 4, in that
    /// order); the random count itself stays. Nothing for a count of 0 or less.
    void addRandomMateria(int count);
    /// \brief Puts the rewards on the player's record, saves it at once and reports each non-zero reward.
    /// A coin pack's coin price is the selling screen's to take.
    void addRewardsOnPurchase();
    /// \brief A store row's preview (anchored at its left middle): the metals with their counts, the
    /// rare Materia count, or the lives.
    engine::Node* getSpriteOfMateriaReward() const;
    /// \brief The crate popup's row of every Materia granted (shifted left by `kResultShift` per entry),
    /// or the lives.
    engine::Node* getSpriteOfMateriaRewardOnPurchaseComplete() const;

private:
    std::string packId_;
    std::string packName_;
    float packPrice_ = 0.f;
    std::string packDesc_;
    int coinReward_ = 0;
    int copperReward_ = 0;
    int silverReward_ = 0;
    int goldReward_ = 0;
    int platinumReward_ = 0;
    int earthStoneReward_ = 0;
    int fireStoneReward_ = 0;
    int windStoneReward_ = 0;
    int waterStoneReward_ = 0;
    int randomRareMateriaCount_ = 0;
    int livesReward_ = 0;
};
