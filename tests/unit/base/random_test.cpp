#include "base/random.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <vector>

namespace pelmora {
namespace {

TEST(Random, FillsLargeBuffersCompletely)
{
    // getrandom(2) returns at most 256 bytes in full per call; an unhandled
    // short read would leave the tail zero.
    std::vector<uint8_t> buffer(1 << 20, 0);
    ASSERT_TRUE(fill_random(buffer));
    size_t zeros_in_tail = 0;
    for (size_t i = buffer.size() - 4096; i < buffer.size(); ++i)
        zeros_in_tail += buffer[i] == 0;
    EXPECT_LT(zeros_in_tail, 100u); // about 16 expected by chance
}

TEST(Random, DrawsDifferOverRuns)
{
    std::array<uint8_t, 16> first {}, second {};
    ASSERT_TRUE(fill_random(first));
    ASSERT_TRUE(fill_random(second));
    EXPECT_NE(first, second);

    std::set<uint32_t> seen;
    for (int i = 0; i < 64; ++i)
        seen.insert(random_u32());
    EXPECT_GT(seen.size(), 60u);
}

} // namespace
} // namespace pelmora
