import { findBridge, type BridgeObject } from "../internal/bridge.js";
import { NotInPelmoraError, PelmoraError } from "./errors.js";

/**
 * The arguments of a command: one object of named arguments, or raw bytes
 * (sent as the request body, for commands that read bytes).
 */
export type InvokeArgs = Readonly<Record<string, unknown>> | ArrayBuffer | ArrayBufferView;

/** Options of a raw call. */
export interface InvokeOptions {
  /** Extra request headers; the bridge's own headers always win. */
  readonly headers?: Readonly<Record<string, string>>;
}

/** True when the page runs inside the Pelmora desktop client with its bridge in place. */
export function isPelmora(): boolean {
  return findBridge() !== undefined;
}

/**
 * The bridge object, or a {@link NotInPelmoraError} naming `command`.
 * @internal
 */
export function requireBridge(command: string): BridgeObject {
  const bridge = findBridge();
  if (bridge === undefined) throw new NotInPelmoraError(command);
  return bridge;
}

/**
 * Calls a host command by its full name and resolves with its answer as the
 * host wrote it. The typed functions of the other entries are built on it; use
 * it directly only for commands they leave out (every call the access policy
 * refuses rejects with the host's "not allowed" message).
 *
 * Rejects with {@link PelmoraError} carrying the host's message when the
 * command fails, and with {@link NotInPelmoraError} outside the client.
 *
 * @example
 * ```ts
 * const title = await invoke<string>("plugin:window|title");
 * ```
 */
export async function invoke<T = unknown>(command: string, args?: InvokeArgs, options?: InvokeOptions): Promise<T> {
  const bridge = requireBridge(command);
  try {
    return (await bridge.invoke(command, args ?? {}, options)) as T;
  } catch (failure) {
    // The host answers failures as values; an Error comes from the page itself
    // (a payload that cannot be written, say) and keeps its own type.
    if (failure instanceof Error) throw failure;
    throw new PelmoraError(command, failure);
  }
}
