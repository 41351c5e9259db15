#pragma once

// Objective-C++ only. Text between std::string (UTF-8) and NSString.

#import <Foundation/Foundation.h>

#include <string>
#include <string_view>

namespace pelmora::platform::macos {

inline NSString* ns_string(std::string_view text)
{
    return [[NSString alloc] initWithBytes:text.data() length:text.size() encoding:NSUTF8StringEncoding];
}

inline NSString* ns_string(const std::u16string& text)
{
    return [NSString stringWithCharacters:reinterpret_cast<const unichar*>(text.data()) length:text.size()];
}

// Null becomes the empty string.
inline std::string std_string(NSString* text)
{
    if (!text)
        return {};
    const char* utf8 = text.UTF8String;
    return utf8 ? std::string(utf8) : std::string();
}

} // namespace pelmora::platform::macos
