#include "commands/menu/items_icons.h"

#include "base/json_reader.h"

#include <algorithm>

namespace pelmora::commands::menu {

const std::array<std::string_view, native_icon_count> native_icon_names { "Add", "Advanced", "Bluetooth",
    "Bookmarks", "Caution", "ColorPanel", "ColumnView", "Computer", "EnterFullScreen", "Everyone",
    "ExitFullScreen", "FlowView", "Folder", "FolderBurnable", "FolderSmart", "FollowLinkFreestanding",
    "FontPanel", "GoLeft", "GoRight", "Home", "IChatTheater", "IconView", "Info", "InvalidDataFreestanding",
    "LeftFacingTriangle", "ListView", "LockLocked", "LockUnlocked", "MenuMixedState", "MenuOnState",
    "MobileMe", "MultipleDocuments", "Network", "Path", "PreferencesGeneral", "QuickLook",
    "RefreshFreestanding", "Refresh", "Remove", "RevealFreestanding", "RightFacingTriangle", "Share",
    "Slideshow", "SmartBadge", "StatusAvailable", "StatusNone", "StatusPartiallyAvailable",
    "StatusUnavailable", "StopProgressFreestanding", "StopProgress", "TrashEmpty", "TrashFull", "User",
    "UserAccounts", "UserGroup", "UserGuest" };

namespace {

// Chosen from names that the Adwaita theme carries; "-symbolic" where only the
// symbolic form exists.
constexpr std::array<std::string_view, native_icon_count> freedesktop_names {
    "list-add", // Add
    "preferences-other", // Advanced
    "bluetooth-symbolic", // Bluetooth
    "user-bookmarks", // Bookmarks
    "dialog-warning", // Caution
    "color-select-symbolic", // ColorPanel
    "view-dual-symbolic", // ColumnView
    "computer", // Computer
    "view-fullscreen", // EnterFullScreen
    "system-users", // Everyone
    "view-restore", // ExitFullScreen
    "view-paged-symbolic", // FlowView
    "folder", // Folder
    "media-optical", // FolderBurnable
    "folder-saved-search", // FolderSmart
    "go-jump", // FollowLinkFreestanding
    "preferences-desktop-font", // FontPanel
    "go-previous", // GoLeft
    "go-next", // GoRight
    "go-home", // Home
    "video-display", // IChatTheater
    "view-grid-symbolic", // IconView
    "dialog-information", // Info
    "dialog-error", // InvalidDataFreestanding
    "pan-start-symbolic", // LeftFacingTriangle
    "view-list-symbolic", // ListView
    "changes-prevent", // LockLocked
    "changes-allow", // LockUnlocked
    "checkbox-mixed-symbolic", // MenuMixedState
    "object-select-symbolic", // MenuOnState
    "weather-overcast-symbolic", // MobileMe (a cloud service)
    "edit-copy", // MultipleDocuments
    "network-workgroup", // Network
    "folder-open", // Path
    "preferences-system", // PreferencesGeneral
    "view-reveal-symbolic", // QuickLook
    "view-refresh", // RefreshFreestanding
    "view-refresh", // Refresh
    "list-remove", // Remove
    "system-search", // RevealFreestanding
    "pan-end-symbolic", // RightFacingTriangle
    "send-to-symbolic", // Share
    "x-office-presentation", // Slideshow
    "emblem-system", // SmartBadge
    "user-available", // StatusAvailable
    "user-offline", // StatusNone
    "user-away", // StatusPartiallyAvailable
    "user-busy", // StatusUnavailable
    "process-stop", // StopProgressFreestanding
    "process-stop", // StopProgress
    "user-trash", // TrashEmpty
    "user-trash-full", // TrashFull
    "avatar-default", // User
    "system-users", // UserAccounts
    "system-users", // UserGroup
    "avatar-default", // UserGuest
};

} // namespace

std::string_view native_icon_name(NativeIcon icon)
{
    return native_icon_names[static_cast<size_t>(icon)];
}

std::string_view freedesktop_icon_name(NativeIcon icon)
{
    return freedesktop_names[static_cast<size_t>(icon)];
}

} // namespace pelmora::commands::menu

namespace pelmora::json {

std::expected<commands::menu::MenuIcon, std::string> Read<commands::menu::MenuIcon>::from(const Value& v)
{
    using namespace commands::menu;
    if (v.is_string()) {
        const auto& text = v.get_ref<const std::string&>();
        auto found = std::find(native_icon_names.begin(), native_icon_names.end(), text);
        if (found != native_icon_names.end())
            return MenuIcon { static_cast<NativeIcon>(found - native_icon_names.begin()) };
    }
    auto image = read<commands::ImageArg>(v);
    if (!image)
        return std::unexpected(std::move(image.error()));
    return MenuIcon { std::move(*image) };
}

} // namespace pelmora::json
