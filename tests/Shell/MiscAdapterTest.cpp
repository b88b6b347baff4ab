/*
 * Checks that the adapter reports build 15 as a number and inside the version text, from one
 * shared instance.
 */
#include <gtest/gtest.h>

#include "Shell/MiscAdapter.h"

namespace {

TEST(MiscAdapterTest, ReportsBuildFifteen) {
    MiscAdapter* adapter = MiscAdapter::getInstance();
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(adapter->getGameVersion(), 15);
    EXPECT_EQ(adapter->getSystemVersion(), "1.0 (15)");
    EXPECT_EQ(MiscAdapter::getInstance(), adapter);
}

}  // namespace
