#pragma once

// Z85: the printable 85-character encoding of ZeroMQ RFC 32. Four bytes become
// five characters, most significant first; inputs must be whole frames.

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pelmora::z85 {

// Fails when the length is not a multiple of 4.
std::expected<std::string, std::string> encode(std::span<const uint8_t> bytes);

// Fails when the length is not a multiple of 5, on a character outside the
// alphabet, or on a frame whose value does not fit in 32 bits.
std::expected<std::vector<uint8_t>, std::string> decode(std::string_view text);

} // namespace pelmora::z85
