/**
 * Menus: menu bars, a window's own menu, context menus, and their items, built
 * from plain descriptions. An item's `action` runs with its menu id each time
 * the user picks it.
 *
 * @example
 * ```ts
 * const menu = await Menu.create({
 *   items: [
 *     { text: "&File", items: [
 *       { text: "Open…", accelerator: "CmdOrCtrl+O", action: () => openFile() },
 *       { item: "Separator" },
 *       { item: "Quit" },
 *     ] },
 *   ],
 * });
 * await menu.setAsWindowMenu();
 * ```
 * @module menu
 */
export { MenuEntry } from "./menu/entry.js";
export {
  ItemHolder,
  Menu,
  Submenu,
  type MenuItemLike,
  type MenuOptions,
  type SubmenuOptions,
  type PopupOptions,
  type WindowRef,
} from "./menu/holders.js";
export {
  MenuItem,
  CheckMenuItem,
  IconMenuItem,
  PredefinedMenuItem,
  type MenuItemOptions,
  type CheckMenuItemOptions,
  type IconMenuItemOptions,
  type PredefinedMenuItemOptions,
} from "./menu/leaves.js";
export type {
  ItemDescription,
  ItemDescriptionBase,
  PlainItemDescription,
  CheckItemDescription,
  IconItemDescription,
  SubmenuDescription,
  PredefinedItemDescription,
} from "./menu/describe.js";
export type { MenuKind, NativeIcon, MenuIcon, AboutRecord, PredefinedItem, MenuAction } from "./menu/names.js";
export type { Position } from "./core/geometry.js";
export { physicalPosition, logicalPosition } from "./core/geometry.js";
