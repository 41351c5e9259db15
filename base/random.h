#pragma once

// The operating system's cryptographic random source.

#include <cstdint>
#include <expected>
#include <span>
#include <string>

namespace pelmora {

// Fills `out` completely from getrandom(2), retrying interrupted and short
// reads. The error carries the system's message and error number.
std::expected<void, std::string> fill_random(std::span<uint8_t> out);

// A uniformly random 32-bit number (callback ids, resource ids). The source
// failing after start-up leaves nothing sound to fall back to, so it ends the
// process with a report on standard error.
uint32_t random_u32();

} // namespace pelmora
