import { invoke } from "../core/invoke.js";
import { Resource } from "../core/resource.js";
import type { MenuKind } from "./names.js";

/**
 * A menu, submenu or item held by this page: its resource id, its menu id and
 * its kind. Asking the host for the items of a menu gives new objects (with
 * new resource ids) for the same items each time.
 */
export abstract class MenuEntry extends Resource {
  /** The menu id: the one given at creation, or one the host generated. */
  readonly id: string;
  /** The kind of entry, as the host names it. */
  abstract readonly kind: MenuKind;

  /** Entries come from the host's answers only (`create`, `items()`, ...), never from page code. */
  protected constructor(rid: number, id: string) {
    super(rid);
    this.id = id;
  }

  /** A menu command on this entry, named by `rid` and `kind`. @internal */
  protected ask<T>(command: string, args?: Readonly<Record<string, unknown>>): Promise<T> {
    return invoke<T>(command, { rid: this.rid, kind: this.kind, ...args });
  }

  /** A menu command that answers nothing. @internal */
  protected async act(command: string, args?: Readonly<Record<string, unknown>>): Promise<void> {
    await this.ask(command, args);
  }
}
