// The pack catalogue and the billing listener. Sections: the catalogue, buying, settling a purchase.

#include "RewardsAndPacks/IAPHelper.h"

#include <cstdint>
#include <initializer_list>
#include <map>
#include <mutex>
#include <new>
#include <sstream>

#include "Online/ParseHelper.h"
#include "Player/GameDataParser.h"
#include "Player/UserData.h"
#include "RewardsAndPacks/BillingPlugin.h"
#include "engine/core/Log.h"
#include "engine/core/NotificationCenter.h"

using P = GameDataParser;

namespace {

std::mutex _iapMutex;
IAPHelper* _iapInstance = nullptr;

// A reward count: missing is none; anything but a count of 0 or more is reported and read as none.
int readReward(const Json::Value& rewards, const char* key, const std::string& path) {
    const Json::Value& v = P::member(rewards, key);
    return v.isNull() ? 0 : P::readNonNegativeInt(v, path + "." + key, 0);
}

// Reports every reward key a pack of this kind does not grant.
void reportUnknownRewards(const Json::Value& rewards, const std::string& path,
                          std::initializer_list<const char*> known, const char* kind) {
    if (!rewards.isObject()) return;
    for (const std::string& key : rewards.getMemberNames()) {
        bool found = false;
        for (const char* k : known) found = found || key == k;
        if (!found)
            P::reportProblem(path + "." + key, std::string("not a reward of a ") + kind + "; ignored");
    }
}

}  // namespace

IAPHelper* IAPHelper::getInstance() {
    std::lock_guard<std::mutex> lock(_iapMutex);
    if (!_iapInstance) _iapInstance = new (std::nothrow) IAPHelper();
    return _iapInstance;
}

IAPHelper::IAPHelper() {
    listenForTheRecord();
}

void IAPHelper::listenForTheRecord() {
    // Whoever fills the record from the cloud object (the loading steps) says so with this.
    engine::NotificationCenter* centre = engine::NotificationCenter::getInstance();
    centre->removeObserver(nullptr, UserData::kRecordLoadedNotification);
    centre->addObserver(
        nullptr, [](engine::Ref*) { IAPHelper::getInstance()->onPlayerRecordLoaded(); },
        UserData::kRecordLoadedNotification);
}

// ---- the catalogue --------------------------------------------------------------------------------

void IAPHelper::initInAppDataFromGameData(Json::Value inApp) {
    getInstance()->initInAppDataFromGameDataJsonValue(inApp);
}

void IAPHelper::initInAppDataFromGameDataJsonValue(const Json::Value& inApp) {
    if (!P::expectObject(inApp, "InApp")) return;

    const Json::Value& store = P::member(inApp, "iap_store");
    std::map<std::string, std::string> seen;  // product id → where it was first
    if (P::expectArray(store, "InApp.iap_store")) {
        for (unsigned i = 0; i < store.size(); ++i) {
            const std::string path = engine::stringFormat("InApp.iap_store[%u]", i);
            const Json::Value& entry = store[i];
            if (!P::expectObject(entry, path)) continue;
            PurchasePack pack;
            pack.setPackID(P::readString(P::member(entry, "ProductIdentifier"), path + ".ProductIdentifier"));
            pack.setPackName(P::readString(P::member(entry, "PackName"), path + ".PackName"));
            pack.setPackDesc(P::readString(P::member(entry, "Description"), path + ".Description"));
            pack.setPackPrice(P::readFloat(P::member(entry, "PackPrice"), path + ".PackPrice", 0.f));
            if (entry.isMember("PackPrice") && pack.getPackPrice() <= 0.f)
                P::reportProblem(path + ".PackPrice", "a store pack must cost more than 0");
            const Json::Value& rewards = P::member(entry, "rewardJSON");
            if (P::expectObject(rewards, path + ".rewardJSON")) {
                pack.setCoinReward(readReward(rewards, "coins", path + ".rewardJSON"));
                reportUnknownRewards(rewards, path + ".rewardJSON", {"coins"}, "store pack");
            }
            // A pack the service cannot sell, or one another pack's purchase would be taken for.
            if (pack.getPackID().empty()) {
                P::reportProblem(path + ".ProductIdentifier", "no product id; the pack is left out");
                continue;
            }
            auto [first, added] = seen.emplace(pack.getPackID(), path);
            if (!added) {
                // Appended, not prepended to a temporary: g++ 12 at -O3 warns of an overlap otherwise.
                std::string problem = "\"";
                problem += engine::logSafe(pack.getPackID());
                problem += "\" is already the id of " + first->second + "; the pack is left out";
                P::reportProblem(path + ".ProductIdentifier", problem);
                continue;
            }
            // Ids of packs read by an earlier delivery count too.
            if (findStorePack(pack.getPackID())) {
                ENGINE_LOG_WARN(
                    "tuning data: %s: \"%s\" is sold already; both rows grant the first one's coins "
                    "when delivered again",
                    path.c_str(), engine::logSafe(pack.getPackID()).c_str());
            }
            storePacks_.push_back(pack);
        }
    }

    const Json::Value& crates = P::member(inApp, "coin_store");
    if (P::expectArray(crates, "InApp.coin_store")) {
        for (unsigned i = 0; i < crates.size(); ++i) {
            const std::string path = engine::stringFormat("InApp.coin_store[%u]", i);
            const Json::Value& entry = crates[i];
            if (!P::expectObject(entry, path)) continue;
            PurchasePack pack;
            pack.setPackName(P::readString(P::member(entry, "PackName"), path + ".PackName"));
            pack.setPackDesc(P::readString(P::member(entry, "Description"), path + ".Description"));
            const int price = P::readInt(P::member(entry, "PackPrice"), path + ".PackPrice", 0);
            if (entry.isMember("PackPrice") && P::member(entry, "PackPrice").isInt() && price <= 0)
                P::reportProblem(path + ".PackPrice", "a crate must cost at least one coin");
            pack.setPackPrice(static_cast<float>(price));
            const Json::Value& rewards = P::member(entry, "rewardJSON");
            if (P::expectObject(rewards, path + ".rewardJSON")) {
                const std::string at = path + ".rewardJSON";
                pack.setCopperReward(readReward(rewards, "copper", at));
                pack.setSilverReward(readReward(rewards, "silver", at));
                pack.setGoldReward(readReward(rewards, "gold", at));
                pack.setPlatinumReward(readReward(rewards, "platinum", at));
                int rare = readReward(rewards, "randomRareMateria", at);
                if (rare > kMaxRandomRareMateria) {
                    // Every one is drawn whenever the store shows the crate.
                    P::reportProblem(at + ".randomRareMateria",
                                     engine::stringFormat("more than %d; read as %d", kMaxRandomRareMateria,
                                                          kMaxRandomRareMateria));
                    rare = kMaxRandomRareMateria;
                }
                pack.setRandomRareMateriaCount(rare);
                pack.setLivesReward(readReward(rewards, "lives", at));
                // A crate never grants coins or named stones, whatever the data says.
                reportUnknownRewards(rewards, at,
                                     {"copper", "silver", "gold", "platinum", "randomRareMateria", "lives"},
                                     "coin pack");
            }
            coinPacks_.push_back(pack);
        }
    }
}

PurchasePack IAPHelper::getIAPPurchasePack(IAPPacks pack) const {
    const int index = static_cast<int>(pack);
    if (index < 0 || static_cast<size_t>(index) >= storePacks_.size()) {
        ENGINE_LOG_ERROR("IAPHelper: no store pack %d (the catalogue has %zu)", index, storePacks_.size());
        return PurchasePack();
    }
    return storePacks_[static_cast<size_t>(index)];
}

const PurchasePack* IAPHelper::findStorePack(const std::string& productId) const {
    for (const PurchasePack& pack : storePacks_)
        if (pack.getPackID() == productId) return &pack;
    return nullptr;
}

// ---- buying ---------------------------------------------------------------------------------------

void IAPHelper::buyProduct(const std::string& packId, engine::Ref* target, engine::SEL_CallFunc onSuccess,
                           engine::SEL_CallFunc onFailure) {
    pendingProduct_ = packId;
    pendingSuccess_ = {target, onSuccess};
    pendingFailure_ = {target, onFailure};
    BillingPlugin::purchase(packId);
}

bool IAPHelper::waitingFor(const std::string& product) const {
    // An answer that does not name its product is taken for the one asked for.
    return product.empty() || product == pendingProduct_;
}

void IAPHelper::onInitialized(bool ok) {
    if (!ok) ENGINE_LOG_WARN("billing: the service could not be reached; purchases will fail");
}

void IAPHelper::onSuccess(const BillingProduct& product) {
    if (!recordLoaded_) {
        // Paid before the record is here (delivered again at start-up): settled once it is.
        waiting_.push_back(product);
        return;
    }
    settle(product);
}

void IAPHelper::onFailure(const BillingProduct& product, const std::string& message) {
    ENGINE_LOG_INFO("billing: the purchase of \"%s\" failed: %s", engine::logSafe(product.name).c_str(),
                    engine::logSafe(message, 160).c_str());
    if (!waitingFor(product.name)) return;
    engine::CallbackPair<engine::SEL_CallFunc> told = pendingFailure_;
    told.run();
}

void IAPHelper::onCanceled(const BillingProduct& product) {
    if (!waitingFor(product.name)) return;
    engine::CallbackPair<engine::SEL_CallFunc> told = pendingFailure_;
    told.run();
}

// Restores, product lists and their failures mean nothing to the game: its packs are consumed.
void IAPHelper::onRestored(const BillingProduct&) {}
void IAPHelper::onProductRequestSuccess(const std::vector<BillingProduct>&) {}
void IAPHelper::onProductRequestFailure(const std::string&) {}
void IAPHelper::onRestoreComplete(bool, const std::string&) {}

void IAPHelper::onPlayerRecordLoaded() {
    recordLoaded_ = true;
    std::vector<BillingProduct> due;
    due.swap(waiting_);
    for (const BillingProduct& product : due) settle(product);
}

void IAPHelper::clearForTests(bool recordLoaded) {
    pendingSuccess_.clear();
    pendingFailure_.clear();
    pendingProduct_.clear();
    storePacks_.clear();
    coinPacks_.clear();
    waiting_.clear();
    recordLoaded_ = recordLoaded;
    // A test may have emptied the notification centre since.
    listenForTheRecord();
}

// ---- settling a purchase --------------------------------------------------------------------------

std::string IAPHelper::tokenDigest(const std::string& token) {
    // 64-bit FNV-1a in hex: short, any bytes in, only hex digits out.
    uint64_t h = 14695981039346656037ull;
    for (char c : token) {
        h ^= static_cast<uint8_t>(c);
        h *= 1099511628211ull;
    }
    return engine::stringFormat("%016llx", static_cast<unsigned long long>(h));
}

bool IAPHelper::wasGranted(const std::string& digest) {
    std::istringstream granted(
        ParseHelper::getInstance()->getStringValueInUserGameObject(kGrantedPurchasesKey, ""));
    for (std::string seen; granted >> seen;)
        if (seen == digest) return true;
    return false;
}

void IAPHelper::rememberGranted(const std::string& digest) {
    std::istringstream granted(
        ParseHelper::getInstance()->getStringValueInUserGameObject(kGrantedPurchasesKey, ""));
    std::vector<std::string> kept;
    for (std::string seen; granted >> seen;)
        if (seen.size() == digest.size()) kept.push_back(seen);
    kept.push_back(digest);
    if (kept.size() > kRememberedPurchases) kept.erase(kept.begin(), kept.end() - kRememberedPurchases);
    std::string text;
    for (const std::string& d : kept) text += (text.empty() ? "" : " ") + d;
    // Into the cloud object only: the save that carries the grant carries this with it.
    ParseHelper::getInstance()->saveStringValueInUserGameObject(kGrantedPurchasesKey, text);
}

void IAPHelper::settle(const BillingProduct& product) {
    const std::string& token = product.transactionId;
    const std::string digest = token.empty() ? std::string() : tokenDigest(token);
    if (!digest.empty() && wasGranted(digest)) {
        // Granted before a kill took the game down ahead of finishing it: finish it now.
        ENGINE_LOG_INFO("billing: \"%s\" was granted already; finishing it",
                        engine::logSafe(product.name).c_str());
        BillingPlugin::finishTransaction(token);
        return;
    }
    const bool screenWaits = waitingFor(product.name) && pendingSuccess_.isSet();
    const PurchasePack* pack = findStorePack(product.name);
    if (!screenWaits && !pack) {
        // Nothing to grant it with: left unfinished, so the service brings it back next time.
        ENGINE_LOG_ERROR(
            "billing: \"%s\" was paid for but is not in the catalogue; it waits for a later start",
            engine::logSafe(product.name).c_str());
        return;
    }
    if (token.empty())
        ENGINE_LOG_WARN("billing: \"%s\" came without a token", engine::logSafe(product.name).c_str());
    if (!digest.empty()) rememberGranted(digest);
    if (screenWaits) {
        engine::CallbackPair<engine::SEL_CallFunc> told = pendingSuccess_;
        told.run();
        // Whatever way the screen granted it, the record goes into the cloud object with the token and
        // both are saved together before the service hears of it.
        UserData::getInstance()->writeDataToParseUserGameObject(true);
    } else {
        ENGINE_LOG_INFO("billing: granting \"%s\", whose screen is gone",
                        engine::logSafe(product.name).c_str());
        PurchasePack grant = *pack;
        // Saves the record, and the token with it.
        grant.addRewardsOnPurchase();
    }
    BillingPlugin::finishTransaction(token);
}
