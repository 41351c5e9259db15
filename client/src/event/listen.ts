import { invoke, requireBridge } from "../core/invoke.js";
import { disposeSymbol } from "../internal/dispose.js";
import { reportUncaught } from "../internal/report.js";
import type { TargetDescriptor } from "./targets.js";

/** What a listener receives. */
export interface EventMessage<T> {
  /** The event name. */
  readonly event: string;
  /** The payload; null when the emitter gave none. */
  readonly payload: T;
  /** The listener's id. */
  readonly id: number;
}

/**
 * A listener. An exception it throws is reported as uncaught (as the page's
 * own event listeners' are) and keeps no other listener from the delivery.
 */
export type EventHandler<T> = (message: EventMessage<T>) => void;

/**
 * Stops a listener: the page callback goes at once, the host's record with the
 * resolved call. Calling it again does nothing. It is also disposable, so a
 * `using` declaration stops the listener at the end of its block.
 *
 * @example
 * ```ts
 * {
 *   using stop = await listen("chat:message", show);
 *   await chatEnded;
 * } // stopped here
 * ```
 */
export interface UnlistenFn extends Disposable {
  /** Stops the listener; resolves once the host has dropped its record. */
  (): Promise<void>;
}

/**
 * Options of every call that registers a listener.
 *
 * @example
 * ```ts
 * const controller = new AbortController();
 * await listen("chat:message", show, { signal: controller.signal });
 * await getCurrentWindow().onResized(layout, { signal: controller.signal });
 * controller.abort(); // stops both
 * ```
 */
export interface SignalOptions {
  /**
   * Stops the listener when it aborts. A signal that has already aborted, or
   * that aborts before the host has registered the listener, makes the call
   * reject with the signal's reason, and no listener is left behind.
   */
  readonly signal?: AbortSignal;
}

/** An {@link UnlistenFn} that runs `stop`. @internal */
export function unlistenFn(stop: () => Promise<void>): UnlistenFn {
  return Object.assign(() => stop(), {
    [disposeSymbol]: () => void stop(),
  }) as unknown as UnlistenFn;
}

/**
 * Registers `handler` for `event` with `target` as the listener's target.
 * With `once`, the first delivery also unlistens.
 * @internal
 */
export async function listenFor<T>(
  event: string,
  target: TargetDescriptor,
  handler: EventHandler<T>,
  once: boolean,
  signal?: AbortSignal,
): Promise<UnlistenFn> {
  const bridge = requireBridge("plugin:event|listen");
  signal?.throwIfAborted();
  let stopped = false;
  let delivered = false;
  let released = false;
  let hostId: number | undefined;
  // The host's record goes once its id is known, however often this runs.
  const release = async (): Promise<void> => {
    if (released || hostId === undefined) return;
    released = true;
    await invoke("plugin:event|unlisten", { event, eventId: hostId });
  };
  const stop = (): Promise<void> => {
    if (!stopped) {
      stopped = true;
      signal?.removeEventListener("abort", abort);
      bridge.unregisterCallback(handlerId);
    }
    return release();
  };
  const abort = (): void => void stop();
  const handlerId = bridge.transformCallback((message: EventMessage<T>) => {
    if (stopped || (once && delivered)) return;
    delivered = true;
    if (once) {
      // The message carries the listener id, so a delivery that comes before
      // the listen call has answered can still unlisten.
      hostId ??= message.id;
      void stop();
    }
    try {
      handler(message);
    } catch (error) {
      reportUncaught(error);
    }
  });
  signal?.addEventListener("abort", abort);
  let answered: number;
  try {
    answered = await invoke<number>("plugin:event|listen", { event, target, handler: handlerId });
  } catch (failure) {
    stopped = true;
    signal?.removeEventListener("abort", abort);
    bridge.unregisterCallback(handlerId);
    throw failure;
  }
  hostId ??= answered;
  if (signal?.aborted) {
    await stop();
    throw signal.reason;
  }
  return unlistenFn(stop);
}

/**
 * Runs several registrations as one: when one fails, those already made are
 * undone; the answer stops them all.
 * @internal
 */
export async function listenAll(registrations: ReadonlyArray<() => Promise<UnlistenFn>>): Promise<UnlistenFn> {
  const made: UnlistenFn[] = [];
  try {
    for (const register of registrations) made.push(await register());
  } catch (failure) {
    await Promise.allSettled(made.map((unlisten) => unlisten()));
    throw failure;
  }
  return unlistenFn(async () => {
    await Promise.all(made.map((unlisten) => unlisten()));
  });
}
