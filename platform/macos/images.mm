#include "platform/macos/images.h"

#include <cstring>

namespace pelmora::platform::macos {

NSImage* ns_image(ImageView pixels)
{
    if (!pixels.rgba || pixels.width == 0 || pixels.height == 0)
        return nil;
    auto width = static_cast<NSInteger>(pixels.width);
    auto height = static_cast<NSInteger>(pixels.height);
    // Null planes: the representation owns a buffer of its own, filled below.
    NSBitmapImageRep* rep =
        [[NSBitmapImageRep alloc] initWithBitmapDataPlanes:nullptr
                                                pixelsWide:width
                                                pixelsHigh:height
                                             bitsPerSample:8
                                           samplesPerPixel:4
                                                  hasAlpha:YES
                                                  isPlanar:NO
                                            colorSpaceName:NSDeviceRGBColorSpace
                                              bitmapFormat:NSBitmapFormatAlphaNonpremultiplied
                                               bytesPerRow:width * 4
                                              bitsPerPixel:32];
    if (!rep || !rep.bitmapData)
        return nil;
    std::memcpy(rep.bitmapData, pixels.rgba, static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    NSImage* image = [[NSImage alloc] initWithSize:NSMakeSize(width, height)];
    [image addRepresentation:rep];
    return image;
}

NSImage* menu_icon(const std::string& icon_name, ImageView pixels)
{
    (void)icon_name;
    NSImage* image = ns_image(pixels);
    if (image)
        image.size = NSMakeSize(16, 16); // the menu's own icon size
    return image;
}

} // namespace pelmora::platform::macos
