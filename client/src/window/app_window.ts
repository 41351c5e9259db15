import type { Monitor, PhysicalPosition, PhysicalSize, Theme } from "../core/geometry.js";
import { invoke } from "../core/invoke.js";
import type { HostEventPayloads, ScaleChange } from "../event/host_events.js";
import { listenAll, listenFor, type EventHandler, type SignalOptions, type UnlistenFn } from "../event/listen.js";
import { Targets } from "../event/targets.js";
import type { PayloadOf } from "../event.js";
import type { DragDropEvent } from "./drag_drop.js";

/** Options of {@link AppWindow.onCloseRequested}. */
export interface CloseRequestOptions extends SignalOptions {
  /**
   * Keep the window open while the handler is registered (the default). Set it
   * to false to only hear of close requests and let the window close.
   */
  readonly keepOpen?: boolean;
}

/**
 * A window of the client, named by its label. Every method acts on the window
 * with this label and fails with "window not found" once it has gone.
 *
 * Only reading the window's state is open to the hosted app; the one change
 * it may make is {@link AppWindow.toggleMaximize}.
 */
export class AppWindow {
  /** The window's label (`main` for the client's window). */
  readonly label: string;

  constructor(label: string) {
    this.label = label;
  }

  #ask<T>(command: string): Promise<T> {
    return invoke<T>(command, { label: this.label });
  }

  /** Size of the content area (without frame and menu bar), physical pixels. */
  innerSize(): Promise<PhysicalSize> {
    return this.#ask("plugin:window|inner_size");
  }
  /** Size of the whole window with its frame, physical pixels. */
  outerSize(): Promise<PhysicalSize> {
    return this.#ask("plugin:window|outer_size");
  }
  /** Top-left corner of the content area on the desktop, physical pixels. */
  innerPosition(): Promise<PhysicalPosition> {
    return this.#ask("plugin:window|inner_position");
  }
  /** Top-left corner of the window with its frame on the desktop, physical pixels. */
  outerPosition(): Promise<PhysicalPosition> {
    return this.#ask("plugin:window|outer_position");
  }
  /** Physical pixels per logical pixel. */
  scaleFactor(): Promise<number> {
    return this.#ask("plugin:window|scale_factor");
  }
  /** The window's title. */
  title(): Promise<string> {
    return this.#ask("plugin:window|title");
  }
  /** The theme the window follows. */
  theme(): Promise<Theme> {
    return this.#ask("plugin:window|theme");
  }
  /** The display that holds the window, or null when none can be told. */
  currentMonitor(): Promise<Monitor | null> {
    return this.#ask("plugin:window|current_monitor");
  }
  /** Whether the window fills its display. */
  isFullscreen(): Promise<boolean> {
    return this.#ask("plugin:window|is_fullscreen");
  }
  /** Whether the window is minimized. */
  isMinimized(): Promise<boolean> {
    return this.#ask("plugin:window|is_minimized");
  }
  /** Whether the window is maximized. */
  isMaximized(): Promise<boolean> {
    return this.#ask("plugin:window|is_maximized");
  }
  /** Whether the window has the keyboard focus. */
  isFocused(): Promise<boolean> {
    return this.#ask("plugin:window|is_focused");
  }
  /** Whether the window has its frame and title bar. */
  isDecorated(): Promise<boolean> {
    return this.#ask("plugin:window|is_decorated");
  }
  /** Whether the user can resize the window. */
  isResizable(): Promise<boolean> {
    return this.#ask("plugin:window|is_resizable");
  }
  /** Whether the window can be maximized. */
  isMaximizable(): Promise<boolean> {
    return this.#ask("plugin:window|is_maximizable");
  }
  /** Whether the window can be minimized. */
  isMinimizable(): Promise<boolean> {
    return this.#ask("plugin:window|is_minimizable");
  }
  /** Whether the window has a working close button. */
  isClosable(): Promise<boolean> {
    return this.#ask("plugin:window|is_closable");
  }
  /** Whether the window is shown. */
  isVisible(): Promise<boolean> {
    return this.#ask("plugin:window|is_visible");
  }
  /** Whether the window takes input. */
  isEnabled(): Promise<boolean> {
    return this.#ask("plugin:window|is_enabled");
  }
  /** Whether the window stays above other windows. */
  isAlwaysOnTop(): Promise<boolean> {
    return this.#ask("plugin:window|is_always_on_top");
  }

  /**
   * Maximizes the window, or restores it when it is maximized, as a double
   * click on a drag region does. Does nothing (and still resolves) when the
   * window is not resizable or not maximizable.
   */
  async toggleMaximize(): Promise<void> {
    await this.#ask("plugin:window|internal_toggle_maximize");
  }

  /**
   * Listens for `event` as this window: the window's own events and emissions
   * to it. Payloads are typed by name, as for the free `listen`.
   *
   * @example
   * ```ts
   * const stop = await win.listen("pelmora://move", ({ payload }) => console.log(payload.x, payload.y));
   * ```
   */
  listen<E extends string>(event: E, handler: EventHandler<PayloadOf<E>>, options?: SignalOptions): Promise<UnlistenFn> {
    return listenFor(event, Targets.window(this.label), handler, false, options?.signal);
  }

  /** The next delivery of `event` to this window only. */
  once<E extends string>(event: E, handler: EventHandler<PayloadOf<E>>, options?: SignalOptions): Promise<UnlistenFn> {
    return listenFor(event, Targets.window(this.label), handler, true, options?.signal);
  }

  #on<E extends keyof HostEventPayloads>(
    event: E,
    handler: (payload: HostEventPayloads[E]) => void,
    options: SignalOptions | undefined,
  ): Promise<UnlistenFn> {
    const target = Targets.window(this.label);
    return listenFor<HostEventPayloads[E]>(event, target, (m) => handler(m.payload), false, options?.signal);
  }

  /**
   * The content area's new size after each resize, physical pixels.
   *
   * @example
   * ```ts
   * const controller = new AbortController();
   * await win.onResized(({ width, height }) => layout(width, height), { signal: controller.signal });
   * controller.abort(); // stops listening
   * ```
   */
  onResized(handler: (size: PhysicalSize) => void, options?: SignalOptions): Promise<UnlistenFn> {
    return this.#on("pelmora://resize", handler, options);
  }

  /** The window's new position after each move, physical pixels. */
  onMoved(handler: (position: PhysicalPosition) => void, options?: SignalOptions): Promise<UnlistenFn> {
    return this.#on("pelmora://move", handler, options);
  }

  /**
   * Hears the close requests of this window (its close button, Ctrl+W, Close
   * Window in the menu).
   *
   * The host keeps a window open while any page listens for its close requests
   * as that window, which this helper does by default. The hosted app cannot
   * close a window by command, so such a window stays open until the listener
   * is removed (the next request then closes it) or the user quits. With
   * `keepOpen: false` the helper listens with target `Any` instead: it hears
   * the close requests of every window, and they close.
   */
  onCloseRequested(handler: () => void, options?: CloseRequestOptions): Promise<UnlistenFn> {
    const target = options?.keepOpen === false ? Targets.any : Targets.window(this.label);
    return listenFor("pelmora://close-requested", target, () => handler(), false, options?.signal);
  }

  /** The window was destroyed. */
  onDestroyed(handler: () => void, options?: SignalOptions): Promise<UnlistenFn> {
    return this.#on("pelmora://destroyed", () => handler(), options);
  }

  /** True when the window gains the focus, false when it loses it. */
  onFocusChanged(handler: (focused: boolean) => void, options?: SignalOptions): Promise<UnlistenFn> {
    return listenAll([
      () => this.#on("pelmora://focus", () => handler(true), options),
      () => this.#on("pelmora://blur", () => handler(false), options),
    ]);
  }

  /** The window's scale factor changed, with its content size at the new scale. */
  onScaleChanged(handler: (change: ScaleChange) => void, options?: SignalOptions): Promise<UnlistenFn> {
    return this.#on("pelmora://scale-change", handler, options);
  }

  /** The theme the window follows changed. */
  onThemeChanged(handler: (theme: Theme) => void, options?: SignalOptions): Promise<UnlistenFn> {
    return this.#on("pelmora://theme-changed", handler, options);
  }

  /** Files dragged from other programs: enter, over, drop, leave. */
  onDragDrop(handler: (event: DragDropEvent) => void, options?: SignalOptions): Promise<UnlistenFn> {
    const o = options;
    return listenAll([
      () => this.#on("pelmora://drag-enter", (p) => handler({ type: "enter", paths: p.paths, position: p.position }), o),
      () => this.#on("pelmora://drag-over", (p) => handler({ type: "over", position: p.position }), o),
      () => this.#on("pelmora://drag-drop", (p) => handler({ type: "drop", paths: p.paths, position: p.position }), o),
      () => this.#on("pelmora://drag-leave", () => handler({ type: "leave" }), o),
    ]);
  }
}
