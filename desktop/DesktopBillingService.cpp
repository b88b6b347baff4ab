/*
 * Plays a billing service for the game: calls arrive through a method table installed on the host
 * bridge, and answers go back as natives posted to a later frame. The options choose how each
 * request turns out, while the store keeps purchases between runs. A successful purchase gets a
 * token from the store, travels to the game with it, and stays open until finishTransaction hands
 * the same token back; until then init delivers it again.
 */
#include "desktop/DesktopBillingService.h"

#include "desktop/DesktopDelivery.h"
#include "desktop/DesktopOptions.h"
#include "desktop/DesktopStore.h"
#include "desktop/HostMethodTable.h"
#include "engine/core/Log.h"
#include "engine/host/HostBridge.h"
#include "engine/host/HostClass.h"

using engine::HostValue;
using Outcome = DesktopOptions::Outcome;
using Service = DesktopOptions::Service;

namespace {
// The game's natives this service answers through, spelled once.
constexpr const char* kInitializedNative = "BillingService.onInitialized";
// Success carries the product and its token, failure the product and a reason, cancellation the
// product alone.
constexpr const char* kSucceededNative = "BillingService.onPurchaseSucceeded";
constexpr const char* kFailedNative = "BillingService.onPurchaseFailed";
constexpr const char* kCanceledNative = "BillingService.onPurchaseCanceled";
}  // namespace

// The one list behind both registration and methodKeys, built on first use and shared by all
// instances.
const std::vector<DesktopBillingService::Method>& DesktopBillingService::methods() {
    using B = DesktopBillingService;
    static const std::vector<Method> kMethods = {
        {"init", "()V", &B::init},
        {"purchase", "(Ljava/lang/String;)V", &B::purchase},
        {"finishTransaction", "(Ljava/lang/String;)V", &B::finishTransaction},
    };
    return kMethods;
}

std::vector<std::pair<std::string, std::string>> DesktopBillingService::methodKeys() {
    std::vector<std::pair<std::string, std::string>> keys;
    for (const Method& m : methods()) keys.emplace_back(m.name, m.signature);
    return keys;
}

DesktopBillingService::DesktopBillingService(DesktopStore& store, const DesktopOptions& options)
    : store_(store), options_(options) {}

DesktopBillingService::~DesktopBillingService() {
    unregisterFromBridge();
}

// Leaves the bridge first, so registering twice replaces this object's earlier class.
void DesktopBillingService::registerOnBridge() {
    unregisterFromBridge();
    class_ = host_table::install(this, kClassName, methods());
}

void DesktopBillingService::unregisterFromBridge() {
    host_table::uninstall(class_, kClassName);
}

// Only Offline reports false and holds back the redelivery. Failure, Canceled and Silent shape
// purchase, so under them init still reports true.
HostValue DesktopBillingService::init(const Args&) {
    const Outcome outcome = options_.outcome(Service::Billing);
    const bool ok = outcome != Outcome::Offline;
    // Posted ahead of the redeliveries below, and one frame later whatever delay is configured for
    // purchases.
    DesktopDelivery::postNative(kInitializedNative, {HostValue(ok)}, 1);
    if (!ok) return {};
    // Paid and never finished (the game was killed before it could): delivered again, in order.
    const std::vector<DesktopStore::Purchase> due = store_.unfinishedPurchases(options_.profile());
    // Each goes out with its stored token, so the game can close it as usual. A second init
    // repeats whatever is still open, which means the game may receive the same token more than
    // once.
    for (const DesktopStore::Purchase& p : due) {
        ENGINE_LOG_INFO("desktop host: purchase of \"%s\" not finished yet; delivered again",
                        engine::logSafe(p.product).c_str());
        DesktopDelivery::postNative(kSucceededNative, {HostValue(p.product), HostValue(p.token)}, 1);
    }
    return {};
}

HostValue DesktopBillingService::purchase(const Args& args) {
    const std::string product = args[0].asString();
    // Outcome and delay are read on each call, so changed options take effect from the next
    // purchase.
    const Outcome outcome = options_.outcome(Service::Billing);
    const int delay = options_.delayFrames(Service::Billing);
    // Success alone leaves the switch; the other outcomes return without touching the store.
    switch (outcome) {
        case Outcome::Silent:
            return {};
        case Outcome::Canceled:
            DesktopDelivery::postNative(kCanceledNative, {HostValue(product)}, delay);
            return {};
        case Outcome::Failure:
        case Outcome::Offline:
            DesktopDelivery::postNative(
                kFailedNative,
                {HostValue(product), HostValue(outcome == Outcome::Offline ? "no connection to the store"
                                                                           : "the payment was declined")},
                delay);
            return {};
        case Outcome::Success:
            break;
    }
    // Reached only under Success, so an empty name under Canceled is still answered as canceled.
    if (product.empty()) {
        DesktopDelivery::postNative(kFailedNative, {HostValue(product), HostValue("no such product")}, delay);
        return {};
    }
    // Paid: on disk before the game hears of it, so no kill can lose it.
    const std::string token = store_.recordPurchase(options_.profile(), product);
    // An empty token means nothing was recorded, so the game hears a failure rather than a success
    // it could never finish.
    if (token.empty()) {
        DesktopDelivery::postNative(kFailedNative,
                                    {HostValue(product), HostValue("the store could not be reached")}, delay);
        return {};
    }
    ENGINE_LOG_INFO("desktop host: \"%s\" bought", engine::logSafe(product).c_str());
    DesktopDelivery::postNative(kSucceededNative, {HostValue(product), HostValue(token)}, delay);
    return {};
}

HostValue DesktopBillingService::finishTransaction(const Args& args) {
    const std::string token = args[0].asString();
    // An unmatched token only leaves a warning in the log; the game gets no answer either way.
    if (!store_.finishPurchase(options_.profile(), token))
        ENGINE_LOG_WARN("desktop host: finishTransaction for a purchase that is not open (%s)",
                        engine::logSafe(token).c_str());
    return {};
}
