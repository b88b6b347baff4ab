#pragma once

#include <string>

class BillingListener;

/// \brief The platform's billing service as the game sees it: purchases by product name, answered
/// through one listener.
///
/// It talks to the host class "BillingService" over the host bridge (the phone's billing library, the
/// desktop's stand-in): the methods "init" "()V", "purchase" "(Ljava/lang/String;)V" (the product name)
/// and "finishTransaction" "(Ljava/lang/String;)V" (a purchase's token, once the game has granted it).
/// The host answers through the natives "BillingService.onInitialized" (bool),
/// "BillingService.onPurchaseSucceeded" (product, token), "BillingService.onPurchaseFailed" (product,
/// message) and "BillingService.onPurchaseCanceled" (product). A purchase that was paid and never
/// finished is delivered again after the next "init", as billing services do.
class BillingPlugin {
public:
    /// \brief The host class of the billing service.
    static constexpr const char* kHostClass = "BillingService";

    /// \brief Registers the natives and asks the host to start; answers go to the listener.
    static void init();
    /// \brief Registers the natives the host answers through.
    static void registerNativeCallbacks();
    /// \brief Who hears the answers (the game registers the pack catalogue); null: nobody.
    static void setListener(BillingListener* listener);
    static BillingListener* getListener();

    /// \brief Asks the service to sell `productName`; nothing happens without a host.
    static void purchase(const std::string& productName);
    /// \brief Tells the service a purchase has been granted, so it is not delivered again.
    static void finishTransaction(const std::string& transactionId);
};
