import { findBridge, type BridgeObject } from "../internal/bridge.js";
import { disposeSymbol } from "../internal/dispose.js";
import { reportUncaught } from "../internal/report.js";
import { NotInPelmoraError } from "./errors.js";

// What the host hands a channel's callback: one message with its index, or
// the end with the number of messages sent.
type Delivery<T> = { readonly message: T; readonly index: number } | { readonly end: true; readonly index: number };

const channelPrefix = "__CHANNEL__:";

/**
 * A stream of messages from the host to this page, for commands that take a
 * channel argument (menu item actions use one each).
 *
 * Messages reach {@link Channel.onmessage} in the order the host sent them.
 * The host numbers them from 0; a large message travels through a fetch of its
 * own and may arrive after later ones, so the channel holds later messages back
 * until the earlier ones are in. When the host drops the channel, its end
 * arrives after the last message and {@link Channel.onend} runs; the page
 * callback is then unregistered.
 *
 * Raw byte messages arrive as `ArrayBuffer`, JSON messages as their value.
 *
 * @typeParam T - the type of the messages.
 */
export class Channel<T = unknown> {
  /** Called with each message, in order; an exception it throws is reported as uncaught. */
  onmessage: (message: T) => void;
  /** Called once after the last message, when the host has ended the channel. */
  onend: (() => void) | undefined;

  #bridge: BridgeObject | undefined;
  #callbackId: number | undefined;
  #next = 0;
  #held = new Map<number, T>();
  #count: number | undefined;
  #open = true;

  /** Opens a channel; outside the client it stays unregistered and any call that carries it rejects. */
  constructor(onmessage?: (message: T) => void) {
    this.onmessage = onmessage ?? (() => undefined);
    this.onend = undefined;
    this.#bridge = findBridge();
    this.#callbackId = this.#bridge?.transformCallback((delivery: Delivery<T>) => this.#receive(delivery));
  }

  /** The page callback id that carries the messages. */
  get id(): number {
    if (this.#callbackId === undefined) throw new NotInPelmoraError("a channel");
    return this.#callbackId;
  }

  /** Whether the channel still takes messages (not ended, not closed). */
  get isOpen(): boolean {
    return this.#open && this.#callbackId !== undefined;
  }

  /** The channel as a command argument: `__CHANNEL__:` and the callback id. */
  toJSON(): string {
    return channelPrefix + this.id;
  }

  /** Stops listening: later messages are dropped and the page callback is unregistered. */
  close(): void {
    if (!this.#open) return;
    this.#open = false;
    this.#held.clear();
    if (this.#callbackId !== undefined) this.#bridge?.unregisterCallback(this.#callbackId);
  }

  /** The same as {@link Channel.close}, for `using` declarations. */
  [disposeSymbol](): void {
    this.close();
  }

  #receive(delivery: Delivery<T>): void {
    if (!this.#open) return;
    if ("end" in delivery) {
      this.#count = delivery.index;
    } else if (delivery.index >= this.#next) {
      this.#held.set(delivery.index, delivery.message);
    }
    while (this.#open && this.#held.has(this.#next)) {
      const message = this.#held.get(this.#next) as T;
      this.#held.delete(this.#next);
      this.#next += 1;
      // A throwing handler is reported and the messages held behind it still come.
      try {
        this.onmessage(message);
      } catch (error) {
        reportUncaught(error);
      }
    }
    if (this.#open && this.#count !== undefined && this.#next >= this.#count) {
      this.close();
      this.onend?.();
    }
  }
}
