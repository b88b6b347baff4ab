// The weapon catalogue holds its weapons for the whole process, as the game does; tests that deliver
// the tuning data fill it. At the end of a test program it is emptied, so that what a test filled is
// not taken for memory the game lost.

#include <gtest/gtest.h>

#include "Weapons/WeaponManager.h"

namespace {

class CatalogueCleanup : public ::testing::Environment {
public:
    void TearDown() override { WeaponManager::clearCatalogueForTests(); }
};

// gtest owns the environment once it is added.
[[maybe_unused]] ::testing::Environment* const kCleanup =
    ::testing::AddGlobalTestEnvironment(new CatalogueCleanup());

}  // namespace
