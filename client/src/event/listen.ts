import { invoke, requireBridge } from "../core/invoke.js";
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

/** A listener. */
export type EventHandler<T> = (message: EventMessage<T>) => void;

/**
 * Stops a listener: the page callback goes at once, the host's record with the
 * resolved call. Calling it again does nothing.
 */
export type UnlistenFn = () => Promise<void>;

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
): Promise<UnlistenFn> {
  const bridge = requireBridge("plugin:event|listen");
  let stopped = false;
  let delivered = false;
  const stop = async (eventId: number): Promise<void> => {
    if (stopped) return;
    stopped = true;
    bridge.unregisterCallback(handlerId);
    await invoke("plugin:event|unlisten", { event, eventId });
  };
  const handlerId = bridge.transformCallback((message: EventMessage<T>) => {
    if (stopped || (once && delivered)) return;
    delivered = true;
    // The message carries the listener id, so a delivery that comes before
    // the listen call has answered can still unlisten.
    if (once) void stop(message.id);
    handler(message);
  });
  let eventId: number;
  try {
    eventId = await invoke<number>("plugin:event|listen", { event, target, handler: handlerId });
  } catch (failure) {
    bridge.unregisterCallback(handlerId);
    throw failure;
  }
  return () => stop(eventId);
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
  return async () => {
    await Promise.all(made.map((unlisten) => unlisten()));
  };
}
