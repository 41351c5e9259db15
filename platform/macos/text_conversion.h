#pragma once

// Text between the core's UTF-8 and the UTF-16 code units of NSString, with
// explicit lengths both ways, so nothing stops at a NUL, and never failing:
// what is not text becomes U+FFFD. NSString's own conversions do neither
// (UTF8String stops at a NUL and gives NULL for an unpaired surrogate; the
// UTF-8 initializer gives nil for invalid bytes).

#include <string>
#include <string_view>

namespace pelmora::platform::macos {

// Each maximal invalid subsequence becomes one U+FFFD, as a browser decodes.
std::u16string utf16_from_utf8(std::string_view bytes);

// A surrogate without its partner becomes U+FFFD.
std::string utf8_from_utf16(std::u16string_view units);

} // namespace pelmora::platform::macos
