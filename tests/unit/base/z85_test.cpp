/*
 * Checks Z85 in both directions: 4 bytes become 5 characters, and input that does not fit whole
 * frames is refused.
 */
#include "base/z85.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace pelmora::z85 {
namespace {

TEST(Z85, EncodesAndDecodesTheRfcTestVector)
{
    const std::vector<uint8_t> bytes { 0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B };
    EXPECT_EQ(encode(bytes), "HelloWorld");
    EXPECT_EQ(decode("HelloWorld"), bytes);
}

TEST(Z85, ExtremeFramesRoundTrip)
{
    // The smallest and largest frame values, 0 and 2^32 - 1.
    const std::vector<uint8_t> bytes { 0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff };
    auto text = encode(bytes);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "00000%nSc0");
    EXPECT_EQ(decode(*text), bytes);
}

TEST(Z85, SixteenBytesMakeTwentyCharacters)
{
    std::array<uint8_t, 16> bytes {};
    // The last value is 15 * 17 = 255, so the bytes span the whole range without overflow.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 17);
    auto text = encode(bytes);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->size(), 20u);
    EXPECT_EQ(decode(*text), std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

TEST(Z85, RefusesMalformedInput)
{
    const std::vector<uint8_t> three { 1, 2, 3 };
    EXPECT_FALSE(encode(three));
    EXPECT_FALSE(decode("Hell")); // not a whole frame
    // Ten characters make two whole frames, so the length passes and the quote alone causes the
    // refusal.
    EXPECT_FALSE(decode("Hell\"World")); // '"' is outside the alphabet
    EXPECT_FALSE(decode("%nSc1")); // 2^32: one past the largest frame
    // Empty input is valid and gives no bytes, not an error.
    EXPECT_EQ(decode(""), std::vector<uint8_t> {});
}

} // namespace
} // namespace pelmora::z85
