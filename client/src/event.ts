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
import { listenFor, type EventHandler, type UnlistenFn } from "./event/listen.js";
import { Targets, type TargetDescriptor } from "./event/targets.js";

export { Targets, type TargetDescriptor } from "./event/targets.js";
export type { EventMessage, EventHandler, UnlistenFn } from "./event/listen.js";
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

/** Options of {@link listen} and {@link once}. */
export interface ListenOptions {
  /** Whose events to hear; `Targets.any` (every emission of the name) when left out. */
  readonly target?: TargetDescriptor;
}

/**
 * Listens for `event` until the returned function is called.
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
  return listenFor(event, options?.target ?? Targets.any, handler, false);
}

/** Listens for the next delivery of `event` only. */
export function once<E extends string>(
  event: E,
  handler: EventHandler<PayloadOf<E>>,
  options?: ListenOptions,
): Promise<UnlistenFn> {
  return listenFor(event, options?.target ?? Targets.any, handler, true);
}

/** Emits `event` to every listener; resolves once the host has handed it to the pages. */
export async function emit<E extends string>(event: E, ...payload: PayloadArgs<E>): Promise<void> {
  await invoke("plugin:event|emit", payloadArgs({ event }, payload));
}

/**
 * Emits `event` to the listeners that `target` names (a `Window` target
 * reaches listeners of that window and `AnyLabel` listeners of its label).
 */
export async function emitTo<E extends string>(
  target: TargetDescriptor,
  event: E,
  ...payload: PayloadArgs<E>
): Promise<void> {
  await invoke("plugin:event|emit_to", payloadArgs({ target, event }, payload));
}

// A payload left out stays out of the arguments, and the host delivers null.
function payloadArgs(args: Record<string, unknown>, payload: readonly unknown[]): Record<string, unknown> {
  return payload.length === 0 || payload[0] === undefined ? args : { ...args, payload: payload[0] };
}
