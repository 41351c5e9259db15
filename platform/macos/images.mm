#include "platform/macos/images.h"

#include <cstring>
#include <string_view>
#include <utility>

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
                                            colorSpaceName:NSCalibratedRGBColorSpace
                                              bitmapFormat:NSBitmapFormatAlphaNonpremultiplied
                                               bytesPerRow:width * 4
                                              bitsPerPixel:32];
    if (!rep || !rep.bitmapData)
        return nil;
    std::memcpy(rep.bitmapData, pixels.rgba, static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // The pixels are sRGB, as everywhere in the shell (the device's own space
    // would shift the colours on a wide-gamut display).
    if (NSBitmapImageRep* srgb = [rep bitmapImageRepByRetaggingWithColorSpace:[NSColorSpace sRGBColorSpace]])
        rep = srgb;
    NSImage* image = [[NSImage alloc] initWithSize:NSMakeSize(width, height)];
    [image addRepresentation:rep];
    return image;
}

namespace {

// The system's images by the names the core gives its native icons.
NSImageName system_image_name(std::string_view name)
{
    static const std::pair<std::string_view, NSImageName> names[] = {
        { "Add", NSImageNameAddTemplate },
        { "Advanced", NSImageNameAdvanced },
        { "Bluetooth", NSImageNameBluetoothTemplate },
        { "Bookmarks", NSImageNameBookmarksTemplate },
        { "Caution", NSImageNameCaution },
        { "ColorPanel", NSImageNameColorPanel },
        { "ColumnView", NSImageNameColumnViewTemplate },
        { "Computer", NSImageNameComputer },
        { "EnterFullScreen", NSImageNameEnterFullScreenTemplate },
        { "Everyone", NSImageNameEveryone },
        { "ExitFullScreen", NSImageNameExitFullScreenTemplate },
        { "FlowView", NSImageNameFlowViewTemplate },
        { "Folder", NSImageNameFolder },
        { "FolderBurnable", NSImageNameFolderBurnable },
        { "FolderSmart", NSImageNameFolderSmart },
        { "FollowLinkFreestanding", NSImageNameFollowLinkFreestandingTemplate },
        { "FontPanel", NSImageNameFontPanel },
        { "GoLeft", NSImageNameGoLeftTemplate },
        { "GoRight", NSImageNameGoRightTemplate },
        { "Home", NSImageNameHomeTemplate },
        { "IChatTheater", NSImageNameIChatTheaterTemplate },
        { "IconView", NSImageNameIconViewTemplate },
        { "Info", NSImageNameInfo },
        { "InvalidDataFreestanding", NSImageNameInvalidDataFreestandingTemplate },
        { "LeftFacingTriangle", NSImageNameLeftFacingTriangleTemplate },
        { "ListView", NSImageNameListViewTemplate },
        { "LockLocked", NSImageNameLockLockedTemplate },
        { "LockUnlocked", NSImageNameLockUnlockedTemplate },
        { "MenuMixedState", NSImageNameMenuMixedStateTemplate },
        { "MenuOnState", NSImageNameMenuOnStateTemplate },
        { "MobileMe", NSImageNameMobileMe },
        { "MultipleDocuments", NSImageNameMultipleDocuments },
        { "Network", NSImageNameNetwork },
        { "Path", NSImageNamePathTemplate },
        { "PreferencesGeneral", NSImageNamePreferencesGeneral },
        { "QuickLook", NSImageNameQuickLookTemplate },
        { "RefreshFreestanding", NSImageNameRefreshFreestandingTemplate },
        { "Refresh", NSImageNameRefreshTemplate },
        { "Remove", NSImageNameRemoveTemplate },
        { "RevealFreestanding", NSImageNameRevealFreestandingTemplate },
        { "RightFacingTriangle", NSImageNameRightFacingTriangleTemplate },
        { "Share", NSImageNameShareTemplate },
        { "Slideshow", NSImageNameSlideshowTemplate },
        { "SmartBadge", NSImageNameSmartBadgeTemplate },
        { "StatusAvailable", NSImageNameStatusAvailable },
        { "StatusNone", NSImageNameStatusNone },
        { "StatusPartiallyAvailable", NSImageNameStatusPartiallyAvailable },
        { "StatusUnavailable", NSImageNameStatusUnavailable },
        { "StopProgressFreestanding", NSImageNameStopProgressFreestandingTemplate },
        { "StopProgress", NSImageNameStopProgressTemplate },
        { "TrashEmpty", NSImageNameTrashEmpty },
        { "TrashFull", NSImageNameTrashFull },
        { "User", NSImageNameUser },
        { "UserAccounts", NSImageNameUserAccounts },
        { "UserGroup", NSImageNameUserGroup },
        { "UserGuest", NSImageNameUserGuest },
    };
    for (const auto& [native, image] : names)
        if (native == name)
            return image;
    return nil;
}

} // namespace

NSImage* menu_icon(const std::string& native_icon, ImageView pixels)
{
    if (!native_icon.empty())
        if (NSImageName name = system_image_name(native_icon)) {
            // A copy: the named image is shared, and some (Folder) are 32 points.
            NSImage* image = [[NSImage imageNamed:name] copy];
            image.size = NSMakeSize(16, 16);
            return image;
        }
    NSImage* image = ns_image(pixels);
    if (image)
        image.size = NSMakeSize(16, 16); // the menu's own icon size
    return image;
}

} // namespace pelmora::platform::macos
