import type { Position } from "../core/geometry.js";
import { invoke, requireBridge } from "../core/invoke.js";
import { closeWhenDropped } from "../core/resource.js";
import { wholeNumber } from "../internal/numbers.js";
import { createEntry } from "./create.js";
import { iconArgument, withItems, type ItemDescription } from "./describe.js";
import { MenuEntry } from "./entry.js";
import type { CheckMenuItem, IconMenuItem, MenuItem, PredefinedMenuItem } from "./leaves.js";
import type { MenuIcon, MenuKind } from "./names.js";
import { entryFromReference } from "./reference.js";

/** Anything a menu or submenu can hold. */
export type MenuItemLike = Submenu | MenuItem | CheckMenuItem | IconMenuItem | PredefinedMenuItem;

/** A window, by its label or as an object that has one. */
export type WindowRef =
  | string
  | {
      /** The window's label. */
      readonly label: string;
    };

/** Options of {@link ItemHolder.popup}. */
export interface PopupOptions {
  /** Where, relative to the window; at the pointer when left out. */
  readonly at?: Position;
  /** In which window; the page's own when left out. */
  readonly window?: WindowRef;
}

/** Options of {@link Menu.create}. */
export interface MenuOptions {
  /** The menu id; the host generates one when it is left out. */
  readonly id?: string;
  /** The menu's items. */
  readonly items?: readonly ItemDescription[];
}

/** Options of {@link Submenu.create}. */
export interface SubmenuOptions {
  /** The label; a single `&` is dropped, `&&` shows one `&`. */
  readonly text: string;
  /** The menu id; the host generates one when it is left out. */
  readonly id?: string;
  /** Defaults to true. */
  readonly enabled?: boolean;
  /** An icon shown with the label. */
  readonly icon?: MenuIcon;
  /** The submenu's items. */
  readonly items?: readonly ItemDescription[];
}

function labelOf(window: WindowRef): string {
  return typeof window === "string" ? window : window.label;
}

function list(items: ItemDescription | readonly ItemDescription[]): readonly ItemDescription[] {
  return Array.isArray(items) ? items : [items as ItemDescription];
}

/** The item operations that menus and submenus share. */
export abstract class ItemHolder extends MenuEntry {
  #add(command: string, items: ItemDescription | readonly ItemDescription[], extra?: Record<string, unknown>) {
    requireBridge(command);
    return withItems(list(items), (described) => this.act(command, { items: described, ...extra }));
  }

  /** Adds items at the end: descriptions become new items, item objects are added as they are. */
  append(items: ItemDescription | readonly ItemDescription[]): Promise<void> {
    return this.#add("plugin:menu|append", items);
  }
  /** Adds items at the start, in the order given. */
  prepend(items: ItemDescription | readonly ItemDescription[]): Promise<void> {
    return this.#add("plugin:menu|prepend", items);
  }
  /** Adds items from `position` on (past the end means at the end); `position` is a whole number. */
  async insert(items: ItemDescription | readonly ItemDescription[], position: number): Promise<void> {
    return this.#add("plugin:menu|insert", items, { position: wholeNumber("a menu position", position) });
  }
  /** Takes `item` out; fails when this menu does not hold it. */
  remove(item: MenuItemLike): Promise<void> {
    return this.act("plugin:menu|remove", { item: [item.rid, item.kind] });
  }
  /**
   * Takes out the item at `position` (a whole number) and answers it, or null
   * when there is none. The answer is a new resource of this page: close it
   * when done (it is closed when the page drops it, where the engine can tell).
   */
  async removeAt(position: number): Promise<MenuItemLike | null> {
    const args = { position: wholeNumber("a menu position", position) };
    const reference = await this.ask<[number, string, MenuKind] | null>("plugin:menu|remove_at", args);
    return reference === null ? null : (entryFromReference(reference) as MenuItemLike);
  }
  /**
   * The items, in menu order. Each call makes a new object, and a new resource
   * of this page, for every item: close them when done (they are closed when
   * the page drops them, where the engine can tell).
   *
   * @example
   * ```ts
   * for (const item of await menu.items()) {
   *   await using held = item;
   *   console.log(held.id);
   * }
   * ```
   */
  async items(): Promise<MenuItemLike[]> {
    const references = await this.ask<Array<[number, string, MenuKind]>>("plugin:menu|items");
    return references.map((reference) => entryFromReference(reference) as MenuItemLike);
  }
  /**
   * The direct item with this menu id, or null. Like `items()`,
   * each answer is a new resource of this page: close it when done.
   */
  async get(id: string): Promise<MenuItemLike | null> {
    const reference = await this.ask<[number, string, MenuKind] | null>("plugin:menu|get", { id });
    return reference === null ? null : (entryFromReference(reference) as MenuItemLike);
  }
  /** Shows this menu as a context menu. */
  popup(options?: PopupOptions): Promise<void> {
    const args: Record<string, unknown> = {};
    if (options?.at !== undefined) args["at"] = options.at;
    if (options?.window !== undefined) args["window"] = labelOf(options.window);
    return this.act("plugin:menu|popup", args);
  }
}

/** A menu: a menu bar, a window's own menu bar, or a context menu. */
export class Menu extends ItemHolder {
  /** Always `Menu`. */
  readonly kind = "Menu" as const;

  /** A new menu, built from plain descriptions. */
  static async create(options?: MenuOptions): Promise<Menu> {
    const [rid, id] = await createEntry("Menu", options ?? {});
    return new Menu(rid, id);
  }

  /** A new copy of the standard application menu (application, File, Edit, View, Window, Help). */
  static async default(): Promise<Menu> {
    const [rid, id] = await invoke<[number, string]>("plugin:menu|create_default");
    return new Menu(rid, id);
  }

  /** Makes this the application menu of every window without one of its own; answers the menu it replaces. */
  async setAsAppMenu(): Promise<Menu | null> {
    const replaced = await invoke<[number, string] | null>("plugin:menu|set_as_app_menu", { rid: this.rid });
    return replaced === null ? null : closeWhenDropped(new Menu(replaced[0], replaced[1]));
  }

  /** Makes this the menu bar of one window (the page's own when left out); answers the menu it replaces. */
  async setAsWindowMenu(window?: WindowRef): Promise<Menu | null> {
    const args = window === undefined ? { rid: this.rid } : { rid: this.rid, window: labelOf(window) };
    const replaced = await invoke<[number, string] | null>("plugin:menu|set_as_window_menu", args);
    return replaced === null ? null : closeWhenDropped(new Menu(replaced[0], replaced[1]));
  }
}

/** A submenu: an item that holds items. */
export class Submenu extends ItemHolder {
  /** Always `Submenu`. */
  readonly kind = "Submenu" as const;

  /**
   * A new submenu, built from plain descriptions.
   *
   * @example
   * ```ts
   * const view = await Submenu.create({ text: "&View", items: [{ text: "Zoom In", accelerator: "CmdOrCtrl+=" }] });
   * ```
   */
  static async create(options: SubmenuOptions): Promise<Submenu> {
    const [rid, id] = await createEntry("Submenu", options);
    return new Submenu(rid, id);
  }

  /** The label. */
  text(): Promise<string> {
    return this.ask("plugin:menu|text");
  }
  /** A new label; a single `&` is dropped, `&&` shows one `&`. */
  setText(text: string): Promise<void> {
    return this.act("plugin:menu|set_text", { text });
  }
  /** Whether the submenu can be opened. */
  isEnabled(): Promise<boolean> {
    return this.ask("plugin:menu|is_enabled");
  }
  /** Enables or disables the submenu. */
  setEnabled(enabled: boolean): Promise<void> {
    return this.act("plugin:menu|set_enabled", { enabled });
  }
  /** A native icon, an image or pixels; null removes the icon. */
  setIcon(icon: MenuIcon | null): Promise<void> {
    return this.act("plugin:menu|set_icon", { icon: icon === null ? null : iconArgument(icon) });
  }
  /** Registers this submenu as the application's window menu (Linux desktops add nothing to it). */
  async setAsWindowsMenu(): Promise<void> {
    await invoke("plugin:menu|set_as_windows_menu_for_nsapp", { rid: this.rid });
  }
  /** Registers this submenu as the application's help menu (Linux desktops add nothing to it). */
  async setAsHelpMenu(): Promise<void> {
    await invoke("plugin:menu|set_as_help_menu_for_nsapp", { rid: this.rid });
  }
}
