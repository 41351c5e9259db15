#pragma once

// Objective-C++ only. Text between std::string (UTF-8) and NSString, through
// the portable conversions (text_conversion.h): explicit lengths, a NUL kept,
// never nil, never NULL.

#import <Foundation/Foundation.h>

#include "platform/macos/text_conversion.h"

#include <string>
#include <string_view>

namespace pelmora::platform::macos {

// Invalid UTF-8 becomes U+FFFD, so the result can go into a dictionary.
inline NSString* ns_string(std::string_view text)
{
    std::u16string units = utf16_from_utf8(text);
    return [NSString stringWithCharacters:reinterpret_cast<const unichar*>(units.data()) length:units.size()];
}

inline NSString* ns_string(const std::u16string& text)
{
    return [NSString stringWithCharacters:reinterpret_cast<const unichar*>(text.data()) length:text.size()];
}

// Null becomes the empty string; a NUL and what follows it are kept, an
// unpaired surrogate becomes U+FFFD.
inline std::string std_string(NSString* text)
{
    if (!text)
        return {};
    std::u16string units(static_cast<size_t>(text.length), u'\0');
    [text getCharacters:reinterpret_cast<unichar*>(units.data()) range:NSMakeRange(0, text.length)];
    return utf8_from_utf16(units);
}

} // namespace pelmora::platform::macos
