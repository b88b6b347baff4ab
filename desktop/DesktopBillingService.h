#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/host/HostValue.h"

namespace engine {
class HostClass;
}

class DesktopOptions;
class DesktopStore;

/// \brief The desktop's stand-in for the platform billing service: the class "BillingService" on the
/// host bridge, selling products by name to the local store account (the options' profile).
///
/// "purchase" answers after the billing service's delay: success records the purchase in the store
/// (durably, before the answer goes out) and answers "BillingService.onPurchaseSucceeded" with its
/// token; failure and offline answer "BillingService.onPurchaseFailed", canceled
/// "BillingService.onPurchaseCanceled", silent nothing. A purchase stays unfinished until the game
/// calls "finishTransaction" with its token; every unfinished purchase of the account is delivered again
/// after each "init", as billing services do, so a purchase paid just before a kill is not lost.
///
/// Adding a host method: one line in the method table and its handler.
class DesktopBillingService {
public:
    /// \brief The host class the game looks its methods up in.
    static constexpr const char* kClassName = "BillingService";

    /// \brief A service over `store` answering as `options` say; both must outlive it.
    DesktopBillingService(DesktopStore& store, const DesktopOptions& options);
    /// \brief Leaves the bridge if still registered there.
    ~DesktopBillingService();
    DesktopBillingService(const DesktopBillingService&) = delete;
    DesktopBillingService& operator=(const DesktopBillingService&) = delete;

    /// \brief Registers the class on the host bridge (replacing any class of that name).
    void registerOnBridge();
    /// \brief Removes the class from the bridge when it is this one.
    void unregisterFromBridge();

    /// \brief Every (method, signature) the class answers, in table order.
    static std::vector<std::pair<std::string, std::string>> methodKeys();

private:
    using Args = std::vector<engine::HostValue>;
    using Handler = engine::HostValue (DesktopBillingService::*)(const Args&);
    struct Method {
        const char* name;
        const char* signature;
        Handler handler;
    };
    static const std::vector<Method>& methods();

    engine::HostValue init(const Args& args);
    engine::HostValue purchase(const Args& args);
    engine::HostValue finishTransaction(const Args& args);

    DesktopStore& store_;
    const DesktopOptions& options_;
    std::shared_ptr<engine::HostClass> class_;
};
