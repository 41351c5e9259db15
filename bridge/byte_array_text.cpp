/*
 * Writes bytes as JSON numbers in one pass, using a digit table built at compile time and a single
 * buffer allocated for the longest possible text and then cut to length.
 */
#include "bridge/byte_array_text.h"

#include <array>
#include <cstring>

namespace pelmora::bridge {

std::string write_byte_array_text(std::span<const uint8_t> bytes)
{
    // Each byte's digits and their count, looked up: a few megapixels are
    // millions of numbers.
    static constexpr auto digits = [] {
        std::array<std::array<char, 4>, 256> table {};
        for (unsigned byte = 0; byte < 256; ++byte) {
            auto& entry = table[byte];
            // The fourth element is the digit count: 42 is stored as '4', '2', 0, 2.
            if (byte >= 100)
                entry = { char('0' + byte / 100), char('0' + byte / 10 % 10), char('0' + byte % 10), 3 };
            else if (byte >= 10)
                entry = { char('0' + byte / 10), char('0' + byte % 10), 0, 2 };
            else
                entry = { char('0' + byte), 0, 0, 1 };
        }
        return table;
    }();
    // At most three digits and a comma per byte, plus the brackets. For {7, 42} that is 10
    // characters, of which "[7,42]" uses 6.
    std::string text(bytes.size() * 4 + 2, '\0');
    char* out = text.data();
    *out++ = '[';
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto& entry = digits[bytes[i]];
        if (i)
            *out++ = ',';
        // Copies a fixed three characters, but `out` advances only by the count, so later writes
        // or the final resize remove the surplus zeros.
        std::memcpy(out, entry.data(), 3);
        out += entry[3];
    }
    *out++ = ']';
    text.resize(static_cast<size_t>(out - text.data()));
    return text;
}

} // namespace pelmora::bridge
