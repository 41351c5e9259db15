import { createEntry } from "./create.js";
import { iconArgument } from "./describe.js";
import { MenuEntry } from "./entry.js";
import type { MenuAction, MenuIcon, PredefinedItem } from "./names.js";

/** Options of {@link MenuItem.create}. */
export interface MenuItemOptions {
  readonly text: string;
  readonly id?: string;
  readonly enabled?: boolean;
  readonly accelerator?: string;
  /** Runs with the item's menu id each time the user picks it. */
  readonly action?: MenuAction;
}

/** Options of {@link CheckMenuItem.create}. */
export interface CheckMenuItemOptions extends MenuItemOptions {
  readonly checked?: boolean;
}

/** Options of {@link IconMenuItem.create}. */
export interface IconMenuItemOptions extends MenuItemOptions {
  readonly icon?: MenuIcon;
}

/** Options of {@link PredefinedMenuItem.create}. */
export interface PredefinedMenuItemOptions {
  readonly item: PredefinedItem;
  readonly text?: string;
}

/** A predefined item (Copy, Quit, a separator, ...): the system carries out its action. */
export class PredefinedMenuItem extends MenuEntry {
  readonly kind = "Predefined" as const;

  static async create(options: PredefinedMenuItemOptions): Promise<PredefinedMenuItem> {
    const [rid, id] = await createEntry("Predefined", options);
    return new PredefinedMenuItem(rid, id);
  }

  /** The label; a separator's is empty. */
  text(): Promise<string> {
    return this.ask("plugin:menu|text");
  }
  setText(text: string): Promise<void> {
    return this.act("plugin:menu|set_text", { text });
  }
}

/** A plain item with a label. */
export class MenuItem extends MenuEntry {
  readonly kind: "MenuItem" | "Check" | "Icon" = "MenuItem";

  static async create(options: MenuItemOptions): Promise<MenuItem> {
    const { action, ...rest } = options;
    const [rid, id] = await createEntry("MenuItem", rest, action);
    return new MenuItem(rid, id);
  }

  text(): Promise<string> {
    return this.ask("plugin:menu|text");
  }
  /** A single `&` is dropped, `&&` shows one `&`. */
  setText(text: string): Promise<void> {
    return this.act("plugin:menu|set_text", { text });
  }
  isEnabled(): Promise<boolean> {
    return this.ask("plugin:menu|is_enabled");
  }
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
  override readonly kind = "Check" as const;

  static override async create(options: CheckMenuItemOptions): Promise<CheckMenuItem> {
    const { action, ...rest } = options;
    const [rid, id] = await createEntry("Check", rest, action);
    return new CheckMenuItem(rid, id);
  }

  isChecked(): Promise<boolean> {
    return this.ask("plugin:menu|is_checked");
  }
  setChecked(checked: boolean): Promise<void> {
    return this.act("plugin:menu|set_checked", { checked });
  }
}

/** An item with an icon. */
export class IconMenuItem extends MenuItem {
  override readonly kind = "Icon" as const;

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
