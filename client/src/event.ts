/**
 * Events: listening (also for one delivery), emitting, emitting to a target.
 *
 * Payloads are typed by event name: the host's own events through
 * {@link HostEventPayloads}, the page's own through {@link EventPayloads},
 * which an application extends by declaration merging:
 *
 * ```ts
 * declare module "@pelmora/client/event" {
 *   interface EventPayloads {
 *     "chat:message": { text: string };
 *   }
 * }
 * ```
 *
 * Event names consist of letters and digits of any script and `-`, `/`, `:`, `_`;
 * the host refuses others.
 * @module event
 */
import { invoke } from "./core/invoke.js";
import type { HostEventPayloads } from "./event/host_events.js";
import { listenFor, type EventHandler, type EventMessage, type SignalOptions, type UnlistenFn } from "./event/listen.js";
import { Targets, type TargetDescriptor } from "./event/targets.js";

export { Targets, type TargetDescriptor } from "./event/targets.js";
export type { EventMessage, EventHandler, UnlistenFn, SignalOptions } from "./event/listen.js";
export type { HostEventPayloads, DragPosition, ScaleChange } from "./event/host_events.js";

/**
 * The application's own events and their payloads, by name. Empty here;
 * extend it by declaration merging to type {@link listen} and {@link emit}.
 */
export interface EventPayloads {}

/** The payload type of an event name: known names have theirs, others `unknown`. */
export type PayloadOf<E extends string> = E extends keyof HostEventPayloads
  ? HostEventPayloads[E]
  : E extends keyof EventPayloads
    ? EventPayloads[E]
    : unknown;

/**
 * The payload argument of an emission: optional for events without a known
 * type and for those whose payload may be null (the host delivers null for a
 * payload left out).
 */
export type PayloadArgs<E extends string> = unknown extends PayloadOf<E>
  ? [payload?: unknown]
  : null extends PayloadOf<E>
    ? [payload?: PayloadOf<E>]
    : [payload: PayloadOf<E>];

/**
 * The names a page may emit: any but the host's own, which start with
 * `pelmora://` (a page emitting `pelmora://resize` would only mislead the
 * other pages' listeners).
 *
 * @example
 * ```ts
 * await emit("chat:typing");        // fine
 * await emit("pelmora://resize");   // does not type-check (and throws a TypeError)
 * ```
 */
export type EmittableEvent<E extends string> = E extends `pelmora://${string}` ? never : E;

/** Options of {@link listen}, {@link once} and {@link nextEvent}. */
export interface ListenOptions extends SignalOptions {
  /** Whose events to hear; `Targets.any` (every emission of the name) when left out. */
  readonly target?: TargetDescriptor;
}

/**
 * Listens for `event` until the returned function is called (or disposed, or
 * `signal` aborts).
 *
 * @example
 * ```ts
 * const unlisten = await listen("pelmora://theme-changed", ({ payload }) => applyTheme(payload));
 * ```
 */
export function listen<E extends string>(
  event: E,
  handler: EventHandler<PayloadOf<E>>,
  options?: ListenOptions,
): Promise<UnlistenFn> {
  return listenFor(event, options?.target ?? Targets.any, handler, false, options?.signal);
}

/**
 * Listens for the next delivery of `event` only.
 *
 * @example
 * ```ts
 * await once("pelmora://focus", () => refresh());
 * ```
 */
export function once<E extends string>(
  event: E,
  handler: EventHandler<PayloadOf<E>>,
  options?: ListenOptions,
): Promise<UnlistenFn> {
  return listenFor(event, options?.target ?? Targets.any, handler, true, options?.signal);
}

/**
 * The next delivery of `event` itself. Rejects with the signal's reason when
 * `signal` aborts first, and the listener goes.
 *
 * @example
 * ```ts
 * const { payload } = await nextEvent("pelmora://resize", { signal: AbortSignal.timeout(5000) });
 * ```
 */
export function nextEvent<E extends string>(event: E, options?: ListenOptions): Promise<EventMessage<PayloadOf<E>>> {
  const signal = options?.signal;
  return new Promise((resolve, reject) => {
    const abort = () => reject(signal?.reason);
    signal?.addEventListener("abort", abort, { once: true });
    const settle = (message: EventMessage<PayloadOf<E>>) => {
      signal?.removeEventListener("abort", abort);
      resolve(message);
    };
    listenFor(event, options?.target ?? Targets.any, settle, true, signal).catch(reject);
  });
}

/**
 * Emits `event` to every listener; resolves once the host has handed it to the pages.
 *
 * @example
 * ```ts
 * await emit("chat:message", { text: "hello" });
 * ```
 */
export async function emit<E extends string>(event: EmittableEvent<E>, ...payload: PayloadArgs<E>): Promise<void> {
  await invoke("plugin:event|emit", payloadArgs({ event: emittable(event) }, payload));
}

/**
 * Emits `event` to the listeners that `target` names (a `Window` target
 * reaches listeners of that window and `AnyLabel` listeners of its label).
 *
 * @example
 * ```ts
 * await emitTo(Targets.window("main"), "chat:message", { text: "to main" });
 * ```
 */
export async function emitTo<E extends string>(
  target: TargetDescriptor,
  event: EmittableEvent<E>,
  ...payload: PayloadArgs<E>
): Promise<void> {
  await invoke("plugin:event|emit_to", payloadArgs({ target, event: emittable(event) }, payload));
}

// For callers without the types: the host's own names are refused here too.
function emittable(event: string): string {
  if (event.startsWith("pelmora://")) throw new TypeError(`"${event}" is the host's own event; pages cannot emit it`);
  return event;
}

// A payload left out stays out of the arguments, and the host delivers null.
function payloadArgs(args: Record<string, unknown>, payload: readonly unknown[]): Record<string, unknown> {
  return payload.length === 0 || payload[0] === undefined ? args : { ...args, payload: payload[0] };
}
