import type { RgbaData } from "../image/rgba.js";
import type { RgbaImage } from "../image/rgba_image.js";

/** The kinds of menu resources, as the host names them. */
export type MenuKind = "Menu" | "MenuItem" | "Predefined" | "Submenu" | "Check" | "Icon";

/**
 * Native menu icons by name; on Linux each is shown as the closest
 * freedesktop icon.
 */
export type NativeIcon =
  | "Add" | "Advanced" | "Bluetooth" | "Bookmarks" | "Caution" | "ColorPanel" | "ColumnView" | "Computer"
  | "EnterFullScreen" | "Everyone" | "ExitFullScreen" | "FlowView" | "Folder" | "FolderBurnable" | "FolderSmart"
  | "FollowLinkFreestanding" | "FontPanel" | "GoLeft" | "GoRight" | "Home" | "IChatTheater" | "IconView" | "Info"
  | "InvalidDataFreestanding" | "LeftFacingTriangle" | "ListView" | "LockLocked" | "LockUnlocked"
  | "MenuMixedState" | "MenuOnState" | "MobileMe" | "MultipleDocuments" | "Network" | "Path"
  | "PreferencesGeneral" | "QuickLook" | "RefreshFreestanding" | "Refresh" | "Remove" | "RevealFreestanding"
  | "RightFacingTriangle" | "Share" | "Slideshow" | "SmartBadge" | "StatusAvailable" | "StatusNone"
  | "StatusPartiallyAvailable" | "StatusUnavailable" | "StopProgressFreestanding" | "StopProgress"
  | "TrashEmpty" | "TrashFull" | "User" | "UserAccounts" | "UserGroup" | "UserGuest";

/** A menu icon: a native icon, an image the host holds, or pixels. */
export type MenuIcon = NativeIcon | RgbaImage | RgbaData;

/** What the About panel shows; every field optional. Linux shows name, version, copyright, credits and icon. */
export interface AboutRecord {
  readonly name?: string;
  readonly version?: string;
  readonly shortVersion?: string;
  readonly authors?: readonly string[];
  readonly comments?: string;
  readonly copyright?: string;
  readonly license?: string;
  readonly website?: string;
  readonly websiteLabel?: string;
  readonly credits?: string;
  readonly icon?: RgbaImage | RgbaData;
}

/**
 * Predefined items, whose label, shortcut and action are the system's (Copy
 * is Ctrl+C and copies in the page). The About item is written as an object
 * with its record, or null for the standard panel.
 */
export type PredefinedItem =
  | "Separator" | "Copy" | "Cut" | "Paste" | "SelectAll" | "Undo" | "Redo" | "Minimize" | "Maximize"
  | "Fullscreen" | "Hide" | "HideOthers" | "ShowAll" | "CloseWindow" | "Quit" | "Services" | "BringAllToFront"
  | { readonly About: AboutRecord | null };

/** Called with the item's menu id each time the user picks it. */
export type MenuAction = (id: string) => void;
