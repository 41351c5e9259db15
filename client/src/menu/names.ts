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
  /** The application's name. */
  readonly name?: string;
  /** The full version. */
  readonly version?: string;
  /** A short version (macOS shows it). */
  readonly shortVersion?: string;
  /** The authors. */
  readonly authors?: readonly string[];
  /** A line about the application. */
  readonly comments?: string;
  /** The copyright notice. */
  readonly copyright?: string;
  /** The license text. */
  readonly license?: string;
  /** The application's web site. */
  readonly website?: string;
  /** The label of the web site's link. */
  readonly websiteLabel?: string;
  /** Credits. */
  readonly credits?: string;
  /** The icon to show. */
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
  | {
      /** The About item: its record, or null for the standard panel. */
      readonly About: AboutRecord | null;
    };

/** Called with the item's menu id each time the user picks it. */
export type MenuAction = (id: string) => void;
