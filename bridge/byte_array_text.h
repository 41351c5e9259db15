#pragma once

// Bytes as JSON text, for answers and page scripts alike.

#include <cstdint>
#include <span>
#include <string>

namespace pelmora::bridge {

// `bytes` as a JSON array of numbers, "[0,255,...]", exactly as writing the
// array of their values would give it, without building that array first.
std::string write_byte_array_text(std::span<const uint8_t> bytes);

} // namespace pelmora::bridge
