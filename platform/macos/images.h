#pragma once

// Objective-C++ only. Images between the core's RGBA pixels and NSImage.

#import <AppKit/AppKit.h>

#include "platform/types.h"

#include <string>

namespace pelmora::platform::macos {

// A copy of the pixels as an image of `width` x `height` points; null when the
// view holds no pixels.
NSImage* ns_image(ImageView pixels);

// A menu item's icon: the pixels when given, else nothing. Named icons are
// freedesktop names, which AppKit has no images for.
NSImage* menu_icon(const std::string& icon_name, ImageView pixels);

} // namespace pelmora::platform::macos
