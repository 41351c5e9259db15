/*
 * Converts bytes to and from Z85 text one frame at a time, treating four bytes as a big-endian
 * number with five base-85 digits. Both directions rely on the same alphabet, which decoding uses
 * through a reverse table built at compile time. Neither direction pads, and a failure returns a
 * message without any partial output.
 */
#include "base/z85.h"

#include <array>

#include <fmt/format.h>

namespace pelmora::z85 {

namespace {

constexpr std::string_view alphabet
    = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
static_assert(alphabet.size() == 85);

// Real digits run from 0 to 84, so this value cannot clash with one.
constexpr uint8_t not_a_digit = 0xff;

constexpr std::array<uint8_t, 256> make_digit_table()
{
    std::array<uint8_t, 256> table {};
    table.fill(not_a_digit);
    for (size_t i = 0; i < alphabet.size(); ++i)
        table[static_cast<uint8_t>(alphabet[i])] = static_cast<uint8_t>(i);
    return table;
}

constexpr std::array<uint8_t, 256> digit_of = make_digit_table();

} // namespace

std::expected<std::string, std::string> encode(std::span<const uint8_t> bytes)
{
    // A length of zero passes, so empty input gives empty text.
    if (bytes.size() % 4 != 0)
        return std::unexpected(fmt::format("z85: input length {} is not a multiple of 4", bytes.size()));

    std::string text;
    text.reserve(bytes.size() / 4 * 5);
    for (size_t i = 0; i < bytes.size(); i += 4) {
        uint32_t value = (uint32_t { bytes[i] } << 24) | (uint32_t { bytes[i + 1] } << 16)
            | (uint32_t { bytes[i + 2] } << 8) | uint32_t { bytes[i + 3] };
        char frame[5];
        // Remainders come out lowest digit first, so the frame is filled from its end: 86 gives
        // "00011".
        for (int k = 4; k >= 0; --k) {
            frame[k] = alphabet[value % 85];
            value /= 85;
        }
        text.append(frame, 5);
    }
    return text;
}

std::expected<std::vector<uint8_t>, std::string> decode(std::string_view text)
{
    if (text.size() % 5 != 0)
        return std::unexpected(fmt::format("z85: input length {} is not a multiple of 5", text.size()));

    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() / 5 * 4);
    for (size_t i = 0; i < text.size(); i += 5) {
        // Five digits can reach 85^5 - 1 = 4437053124, more than 32 bits hold, so the sum needs
        // the wider type for the range check to work.
        uint64_t value = 0;
        for (size_t k = 0; k < 5; ++k) {
            // The cast keeps characters above 0x7F from becoming negative indexes where char is
            // signed.
            uint8_t digit = digit_of[static_cast<uint8_t>(text[i + k])];
            if (digit == not_a_digit)
                return std::unexpected(fmt::format("z85: invalid character at offset {}", i + k));
            value = value * 85 + digit;
        }
        if (value > UINT32_MAX)
            return std::unexpected(fmt::format("z85: frame at offset {} exceeds 32 bits", i));
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<uint8_t>(value >> shift));
    }
    return bytes;
}

} // namespace pelmora::z85
