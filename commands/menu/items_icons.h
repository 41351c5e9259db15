#pragma once

// Menu icons: one of the 56 native icon names, or any image argument. On Linux a
// native icon is shown as the closest freedesktop (Adwaita) icon.

#include <array>
#include <expected>
#include <string>
#include <string_view>
#include <variant>

#include "base/json_fwd.h"
#include "commands/shapes_image.h"

namespace pelmora::commands::menu {

enum class NativeIcon {
    Add,
    Advanced,
    Bluetooth,
    Bookmarks,
    Caution,
    ColorPanel,
    ColumnView,
    Computer,
    EnterFullScreen,
    Everyone,
    ExitFullScreen,
    FlowView,
    Folder,
    FolderBurnable,
    FolderSmart,
    FollowLinkFreestanding,
    FontPanel,
    GoLeft,
    GoRight,
    Home,
    IChatTheater,
    IconView,
    Info,
    InvalidDataFreestanding,
    LeftFacingTriangle,
    ListView,
    LockLocked,
    LockUnlocked,
    MenuMixedState,
    MenuOnState,
    MobileMe,
    MultipleDocuments,
    Network,
    Path,
    PreferencesGeneral,
    QuickLook,
    RefreshFreestanding,
    Refresh,
    Remove,
    RevealFreestanding,
    RightFacingTriangle,
    Share,
    Slideshow,
    SmartBadge,
    StatusAvailable,
    StatusNone,
    StatusPartiallyAvailable,
    StatusUnavailable,
    StopProgressFreestanding,
    StopProgress,
    TrashEmpty,
    TrashFull,
    User,
    UserAccounts,
    UserGroup,
    UserGuest,
};
inline constexpr size_t native_icon_count = 56;
extern const std::array<std::string_view, native_icon_count> native_icon_names;

std::string_view native_icon_name(NativeIcon);
// The freedesktop icon-theme name that looks closest ("list-add", "dialog-warning", ...).
std::string_view freedesktop_icon_name(NativeIcon);

struct MenuIcon {
    std::variant<NativeIcon, ImageArg> value;
    bool operator==(const MenuIcon&) const = default;
};

} // namespace pelmora::commands::menu

namespace pelmora::json {

// A string that is exactly one of the native names is a native icon; any other value
// is read as an image argument, with its failures.
template<> struct Read<commands::menu::MenuIcon> {
    static std::expected<commands::menu::MenuIcon, std::string> from(const Value&);
};

} // namespace pelmora::json
