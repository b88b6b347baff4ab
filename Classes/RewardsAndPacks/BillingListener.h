#pragma once

#include <string>
#include <vector>

#include "RewardsAndPacks/BillingProduct.h"

/// \brief What the billing plug-in tells its listener; every answer arrives on the main thread.
class BillingListener {
public:
    virtual ~BillingListener() = default;

    /// \brief The service is ready (or could not be reached).
    virtual void onInitialized(bool ok) = 0;
    /// \brief A purchase went through: a new one, or one paid earlier and never finished.
    virtual void onSuccess(const BillingProduct& product) = 0;
    /// \brief A purchase failed; `message` says why.
    virtual void onFailure(const BillingProduct& product, const std::string& message) = 0;
    /// \brief The player backed out of a purchase.
    virtual void onCanceled(const BillingProduct& product) = 0;
    /// \brief An earlier purchase was restored.
    virtual void onRestored(const BillingProduct& product) = 0;
    /// \brief The products the store offers.
    virtual void onProductRequestSuccess(const std::vector<BillingProduct>& products) = 0;
    virtual void onProductRequestFailure(const std::string& message) = 0;
    /// \brief A restore of earlier purchases is over.
    virtual void onRestoreComplete(bool ok, const std::string& message) = 0;
};
