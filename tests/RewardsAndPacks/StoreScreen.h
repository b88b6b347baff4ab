#pragma once
// A store screen as far as a purchase goes, for the tests of the billing path: it waits for the answer
// and grants its copy of the pack on success, as the item store and the coin shop do.

#include <utility>

#include "RewardsAndPacks/PurchasePack.h"
#include "engine/core/Ref.h"

namespace pack_test {

class StoreScreen : public engine::Ref {
public:
    explicit StoreScreen(PurchasePack pack) : pack_(std::move(pack)) {}
    void bought() {
        ++successes;
        pack_.addRewardsOnPurchase();
    }
    void failed() { ++failures; }
    int successes = 0;
    int failures = 0;

private:
    PurchasePack pack_;
};

}  // namespace pack_test
