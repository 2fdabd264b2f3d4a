#include "platform/COnDemand.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

struct CCache
{
    bool valid = false;
    std::vector<int> values;
};

} // namespace

// A value is made fresh on first access and kept; copies carry the contents
// (never the same value), a copy of one never made starts fresh, and
// assigning replaces what was there.
TEST(OnDemand, MadeOnFirstAccessAndCopiedByValue)
{
    const COnDemand<CCache> cache;
    EXPECT_FALSE(cache->valid);
    cache->valid = true;
    cache->values = {1, 2, 3};
    EXPECT_EQ(&*cache, &*cache);

    COnDemand<CCache> copy(cache);
    EXPECT_NE(&*copy, &*cache);
    EXPECT_TRUE(copy->valid);
    EXPECT_EQ(copy->values, (std::vector<int>{1, 2, 3}));
    copy->values.push_back(4);
    EXPECT_EQ(cache->values.size(), 3u);

    COnDemand<CCache> never;
    COnDemand<CCache> copyOfNever(never);
    EXPECT_FALSE(copyOfNever->valid);

    copy = never;
    EXPECT_FALSE(copy->valid);
    EXPECT_TRUE(copy->values.empty());
    copy = cache;
    EXPECT_EQ(copy->values.size(), 3u);

    COnDemand<CCache> moved(std::move(copy));
    EXPECT_TRUE(moved->valid);
}
