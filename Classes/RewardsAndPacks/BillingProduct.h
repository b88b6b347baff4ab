#pragma once

#include <string>

/// \brief A product as the billing service names it in its answers.
struct BillingProduct {
    /// \brief The product's name in the store: a store pack's id.
    std::string name;
    /// \brief The service's token for one purchase of it (empty in answers that are not a purchase).
    std::string transactionId;
};
