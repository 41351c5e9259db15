import { createEntry } from "./create.js";
import { iconArgument } from "./describe.js";
import { MenuEntry } from "./entry.js";
import type { MenuAction, MenuIcon, PredefinedItem } from "./names.js";

/** Options of {@link MenuItem.create}. */
export interface MenuItemOptions {
  /** The label; a single `&` is dropped, `&&` shows one `&`. */
  readonly text: string;
  /** The menu id; the host generates one when it is left out. */
  readonly id?: string;
  /** Defaults to true. */
  readonly enabled?: boolean;
  /** A shortcut such as `CmdOrCtrl+Shift+P` (Command is Ctrl on Linux). */
  readonly accelerator?: string;
  /** Runs with the item's menu id each time the user picks it. */
  readonly action?: MenuAction;
}

/** Options of {@link CheckMenuItem.create}. */
export interface CheckMenuItemOptions extends MenuItemOptions {
  /** Whether the mark shows at first; defaults to false. */
  readonly checked?: boolean;
}

/** Options of {@link IconMenuItem.create}. */
export interface IconMenuItemOptions extends MenuItemOptions {
  /** A native icon name, an image the host holds, or pixels. */
  readonly icon?: MenuIcon;
}

/** Options of {@link PredefinedMenuItem.create}. */
export interface PredefinedMenuItemOptions {
  /** Which item; the system carries out its action. */
  readonly item: PredefinedItem;
  /** A label in place of the system's. */
  readonly text?: string;
}

/** A predefined item (Copy, Quit, a separator, ...): the system carries out its action. */
export class PredefinedMenuItem extends MenuEntry {
  /** Always `Predefined`. */
  readonly kind = "Predefined" as const;

  /**
   * A new predefined item.
   *
   * @example
   * ```ts
   * const quit = await PredefinedMenuItem.create({ item: "Quit" });
   * ```
   */
  static async create(options: PredefinedMenuItemOptions): Promise<PredefinedMenuItem> {
    const [rid, id] = await createEntry("Predefined", options);
    return new PredefinedMenuItem(rid, id);
  }

  /** The label; a separator's is empty. */
  text(): Promise<string> {
    return this.ask("plugin:menu|text");
  }
  /** A label in place of the current one. */
  setText(text: string): Promise<void> {
    return this.act("plugin:menu|set_text", { text });
  }
}

/** A plain item with a label. */
export class MenuItem extends MenuEntry {
  /** `MenuItem` for a plain item; its subclasses have their own. */
  readonly kind: "MenuItem" | "Check" | "Icon" = "MenuItem";

  /**
   * A new item, whose `action` runs with its menu id each time the user picks it.
   *
   * @example
   * ```ts
   * const open = await MenuItem.create({ text: "Open…", accelerator: "CmdOrCtrl+O", action: () => openFile() });
   * ```
   */
  static async create(options: MenuItemOptions): Promise<MenuItem> {
    const { action, ...rest } = options;
    const [rid, id] = await createEntry("MenuItem", rest, action);
    return new MenuItem(rid, id);
  }

  /** The label. */
  text(): Promise<string> {
    return this.ask("plugin:menu|text");
  }
  /** A new label; a single `&` is dropped, `&&` shows one `&`. */
  setText(text: string): Promise<void> {
    return this.act("plugin:menu|set_text", { text });
  }
  /** Whether the user can pick the item. */
  isEnabled(): Promise<boolean> {
    return this.ask("plugin:menu|is_enabled");
  }
  /** Enables or disables the item. */
  setEnabled(enabled: boolean): Promise<void> {
    return this.act("plugin:menu|set_enabled", { enabled });
  }
  /** A shortcut such as `CmdOrCtrl+O`, or null for none. */
  setAccelerator(accelerator: string | null): Promise<void> {
    return this.act("plugin:menu|set_accelerator", { accelerator });
  }
}

/** An item with a check mark; picking it flips the mark before its action runs. */
export class CheckMenuItem extends MenuItem {
  /** Always `Check`. */
  override readonly kind = "Check" as const;

  /**
   * A new check item.
   *
   * @example
   * ```ts
   * const wrap = await CheckMenuItem.create({ text: "Word Wrap", checked: true, action: () => toggleWrap() });
   * ```
   */
  static override async create(options: CheckMenuItemOptions): Promise<CheckMenuItem> {
    const { action, ...rest } = options;
    const [rid, id] = await createEntry("Check", rest, action);
    return new CheckMenuItem(rid, id);
  }

  /** Whether the mark shows. */
  isChecked(): Promise<boolean> {
    return this.ask("plugin:menu|is_checked");
  }
  /** Shows or hides the mark. */
  setChecked(checked: boolean): Promise<void> {
    return this.act("plugin:menu|set_checked", { checked });
  }
}

/** An item with an icon. */
export class IconMenuItem extends MenuItem {
  /** Always `Icon`. */
  override readonly kind = "Icon" as const;

  /**
   * A new item with an icon.
   *
   * @example
   * ```ts
   * const home = await IconMenuItem.create({ text: "Home", icon: "Home", action: () => goHome() });
   * ```
   */
  static override async create(options: IconMenuItemOptions): Promise<IconMenuItem> {
    const { action, ...rest } = options;
    const [rid, id] = await createEntry("Icon", rest, action);
    return new IconMenuItem(rid, id);
  }

  /** A native icon, an image or pixels; null removes the icon. */
  setIcon(icon: MenuIcon | null): Promise<void> {
    return this.act("plugin:menu|set_icon", { icon: icon === null ? null : iconArgument(icon) });
  }
}
