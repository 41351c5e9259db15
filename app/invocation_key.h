#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <span>
#include <string>

namespace pelmora::app {

// Fills the buffer from the system's random source (see base/random.h).
using RandomSource = std::function<std::expected<void, std::string>(std::span<uint8_t>)>;

inline constexpr size_t invocation_key_bytes = 16;

// A fresh per-run invocation key: 16 random bytes in Z85, 20 characters.
std::expected<std::string, std::string> draw_invocation_key(const RandomSource& random);

} // namespace pelmora::app
