/*
 * Carries purchase requests to the host and routes its answers to one listener held in a
 * file-level pointer. `init` registers the natives before it calls the host, so the answer to that
 * call has somewhere to land. Each native reads the pointer when its answer arrives: a listener
 * set later hears the answers from then on, and those arriving with none set are dropped.
 */
#include "RewardsAndPacks/BillingPlugin.h"

#include <vector>

#include "RewardsAndPacks/BillingListener.h"
#include "engine/core/Log.h"
#include "engine/host/HostBridge.h"

using engine::HostValue;

namespace {

// Not owned: nothing here deletes it, so it must be replaced or set to null before the listener is
// destroyed.
BillingListener* _billingListener = nullptr;

void callHost(const char* method, const char* signature, std::vector<HostValue> args) {
    engine::HostBridge* host = engine::HostBridge::getInstance();
    engine::HostMethodInfo info;
    // When the lookup fails the request ends here and the listener is not told.
    if (!host->getStaticMethodInfo(info, BillingPlugin::kHostClass, method, signature)) return;
    host->callStaticMethodWithValues(info, std::move(args));
}

// A text argument of an answer; anything else reads as "".
std::string text(const std::vector<HostValue>& args, size_t i) {
    return i < args.size() && args[i].is(HostValue::Kind::String) ? args[i].asString() : std::string();
}

}  // namespace

void BillingPlugin::registerNativeCallbacks() {
    engine::HostBridge* host = engine::HostBridge::getInstance();
    host->registerNative("BillingService.onInitialized", [](const std::vector<HostValue>& a) {
        // An answer without arguments counts as a failed start.
        if (BillingListener* l = _billingListener) l->onInitialized(!a.empty() && a[0].asBool());
    });
    host->registerNative("BillingService.onPurchaseSucceeded", [](const std::vector<HostValue>& a) {
        if (BillingListener* l = _billingListener) l->onSuccess({text(a, 0), text(a, 1)});
    });
    host->registerNative("BillingService.onPurchaseFailed", [](const std::vector<HostValue>& a) {
        // The second argument is the message here, not a token, so the product's token stays
        // empty.
        if (BillingListener* l = _billingListener) l->onFailure({text(a, 0), ""}, text(a, 1));
    });
    host->registerNative("BillingService.onPurchaseCanceled", [](const std::vector<HostValue>& a) {
        if (BillingListener* l = _billingListener) l->onCanceled({text(a, 0), ""});
    });
}

void BillingPlugin::init() {
    registerNativeCallbacks();
    callHost("init", "()V", {});
}

void BillingPlugin::setListener(BillingListener* listener) {
    _billingListener = listener;
}

BillingListener* BillingPlugin::getListener() {
    return _billingListener;
}

void BillingPlugin::purchase(const std::string& productName) {
    callHost("purchase", "(Ljava/lang/String;)V", {HostValue(productName)});
}

void BillingPlugin::finishTransaction(const std::string& transactionId) {
    // A purchase delivered without a token has nothing to name it by, so the host is not called.
    if (transactionId.empty()) return;
    callHost("finishTransaction", "(Ljava/lang/String;)V", {HostValue(transactionId)});
}
