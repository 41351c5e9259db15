import { asyncDisposeSymbol, disposeSymbol } from "../internal/dispose.js";
import { invoke } from "./invoke.js";

// Objects for host resources that the library made on the page's behalf (a
// menu's items, say) and that the page dropped without closing: closed when
// the engine collects them. A failure has no one to go to: the resource may
// have gone with its window already.
let dropped: FinalizationRegistry<number> | undefined;

/**
 * A host resource (an image, a menu or a menu item) that this page holds by its
 * resource id. The host keeps it in the page's resource table until it is
 * closed or the page's web view goes away.
 *
 * Closing releases the page's hold only: a menu item that a menu still shows
 * stays in that menu.
 */
export abstract class Resource {
  /** The resource id in the host's table. */
  readonly rid: number;
  #closing: Promise<void> | undefined;

  protected constructor(rid: number) {
    this.rid = rid;
  }

  /** Removes the resource from the host's table. Closing twice closes once. */
  close(): Promise<void> {
    dropped?.unregister(this);
    this.#closing ??= invoke("plugin:resources|close", { rid: this.rid }).then(() => undefined);
    return this.#closing;
  }

  /**
   * Starts {@link Resource.close} without waiting, for `using` declarations; a
   * failure surfaces as an unhandled rejection.
   */
  [disposeSymbol](): void {
    void this.close();
  }

  /** The same as {@link Resource.close}, for `await using` declarations. */
  [asyncDisposeSymbol](): Promise<void> {
    return this.close();
  }
}

/**
 * Closes `resource` once the page drops it without closing it, where the
 * engine can tell (`FinalizationRegistry`). Answers `resource`.
 * @internal
 */
export function closeWhenDropped<T extends Resource>(resource: T): T {
  if (typeof FinalizationRegistry === "function") {
    dropped ??= new FinalizationRegistry((rid) => void invoke("plugin:resources|close", { rid }).catch(() => undefined));
    dropped.register(resource, resource.rid, resource);
  }
  return resource;
}
