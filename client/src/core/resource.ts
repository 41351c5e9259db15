import { asyncDisposeSymbol, disposeSymbol } from "../internal/dispose.js";
import { invoke } from "./invoke.js";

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
