#pragma once

// Objective-C++ only. Images between the core's RGBA pixels and NSImage.

#import <AppKit/AppKit.h>

#include "platform/types.h"

#include <string>

namespace pelmora::platform::macos {

// A copy of the pixels as an image of `width` x `height` points; null when the
// view holds no pixels.
NSImage* ns_image(ImageView pixels);

// A menu item's icon: the system's image of that name, or the pixels; null for none.
NSImage* menu_icon(const std::string& native_icon, ImageView pixels);

} // namespace pelmora::platform::macos
