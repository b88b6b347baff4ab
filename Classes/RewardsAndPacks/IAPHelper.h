#pragma once

#include <json/value.h>

#include <cstddef>
#include <string>
#include <vector>

#include "RewardsAndPacks/BillingListener.h"
#include "RewardsAndPacks/IAPPacks.h"
#include "RewardsAndPacks/PurchasePack.h"
#include "engine/core/Callback.h"

/// \brief The catalogue of packs on sale, read from the tuning data's "InApp" section, and the listener
/// of the billing service that relays purchase answers to the screen that started the purchase.
///
/// A money purchase is granted exactly once. The screen waiting for it grants it (its success selector
/// puts the pack on the record, `addRewardsOnPurchase` on its copy); when no screen waits any more (it was
/// left, or the purchase is one paid before the game was last killed and delivered again), the
/// catalogue's own pack is granted. Either way the purchase's token goes into the cloud object in the
/// same save as the coins, and only then is the purchase finished with the service; a purchase
/// delivered again whose token is already there is only finished. Purchases delivered before the
/// player record has been loaded wait for it.
class IAPHelper : public BillingListener {
public:
    /// \brief Cloud game-object member holding the tokens of the latest granted purchases.
    static constexpr const char* kGrantedPurchasesKey = "grantedPurchases";
    /// \brief How many granted purchases that member remembers (a purchase is finished right after).
    static constexpr size_t kRememberedPurchases = 32;
    /// \brief Most random rare Materia a crate may hold: each is drawn when the crate's row is built.
    static constexpr int kMaxRandomRareMateria = 1000;

    /// \brief The process-wide catalogue, made on first use.
    static IAPHelper* getInstance();
    /// \brief The tuning-data reader: fills the catalogue from the "InApp" section.
    static void initInAppDataFromGameData(Json::Value inApp);

    /// \brief Appends the section's store packs ("iap_store") and coin packs ("coin_store"). Problems
    /// are reported by JSON path; a store pack without an id, or with one used before, is left out.
    void initInAppDataFromGameDataJsonValue(const Json::Value& inApp);
    /// \brief The store packs, in display order.
    std::vector<PurchasePack>& getIapPurchasePackVector() { return storePacks_; }
    /// \brief The coin packs (crates), in display order.
    std::vector<PurchasePack>& getCoinPurchasePackVector() { return coinPacks_; }
    /// \brief A copy of store pack `pack`; outside the list an empty pack (and an error line).
    PurchasePack getIAPPurchasePack(IAPPacks pack) const;
    /// \brief The store pack sold as `productId`, or null.
    const PurchasePack* findStorePack(const std::string& productId) const;

    /// \brief Starts a money purchase of `packId`; the answer runs `onSuccess` or `onFailure` on
    /// `target` (held weakly), replacing any earlier purchase's.
    void buyProduct(const std::string& packId, engine::Ref* target, engine::SEL_CallFunc onSuccess,
                    engine::SEL_CallFunc onFailure);

    // ---- the billing service's answers ----------------------------------------------------------
    void onInitialized(bool ok) override;
    void onSuccess(const BillingProduct& product) override;
    void onFailure(const BillingProduct& product, const std::string& message) override;
    void onCanceled(const BillingProduct& product) override;
    void onRestored(const BillingProduct& product) override;
    void onProductRequestSuccess(const std::vector<BillingProduct>& products) override;
    void onProductRequestFailure(const std::string& message) override;
    void onRestoreComplete(bool ok, const std::string& message) override;

    /// \brief The player record has been filled from the cloud object: purchases that waited are settled.
    void onPlayerRecordLoaded();
    /// \brief True once the record has been loaded in this run.
    bool isPlayerRecordLoaded() const { return recordLoaded_; }
    /// \brief Purchases delivered and waiting for the record.
    size_t getWaitingPurchaseCount() const { return waiting_.size(); }

    /// \brief Test use only: empties the catalogue, the pending and waiting purchases; the record counts
    /// as loaded or not as said.
    void clearForTests(bool recordLoaded);

private:
    IAPHelper();
    void listenForTheRecord();
    void settle(const BillingProduct& product);
    bool waitingFor(const std::string& product) const;
    static std::string tokenDigest(const std::string& token);
    static bool wasGranted(const std::string& digest);
    static void rememberGranted(const std::string& digest);

    engine::CallbackPair<engine::SEL_CallFunc> pendingSuccess_;
    engine::CallbackPair<engine::SEL_CallFunc> pendingFailure_;
    std::string pendingProduct_;
    std::vector<PurchasePack> storePacks_;
    std::vector<PurchasePack> coinPacks_;
    std::vector<BillingProduct> waiting_;
    bool recordLoaded_ = false;
};
