/**
 * Resources by id. The typed objects close themselves ({@link Resource.close});
 * this closes one by its bare id.
 * @module resources
 */
import { invoke } from "./core/invoke.js";
import { wholeNumber } from "./internal/numbers.js";

export { Resource } from "./core/resource.js";

/**
 * Removes the resource with this id from the page's, its window's or the
 * application's table. Rejects with a `TypeError` for an id that is not a
 * whole number.
 *
 * @example
 * ```ts
 * await closeResource(image.rid);
 * ```
 */
export async function closeResource(rid: number): Promise<void> {
  await invoke("plugin:resources|close", { rid: wholeNumber("a resource id", rid) });
}
