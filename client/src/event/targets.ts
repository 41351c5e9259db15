/**
 * Names the receivers of an event: who hears an emission, or whose events a
 * listener hears.
 *
 * - `Any`: every listener.
 * - `AnyLabel`: everything that carries the label: window, web view, or window with its web view.
 * - `App`: listeners of the application itself.
 * - `Window`, `Webview`, `WebviewWindow`: the window, the web view, or the window
 *   together with its web view of the same label.
 */
export type TargetDescriptor =
  | {
      /** Every listener. */
      readonly kind: "Any";
    }
  | {
      /** The application's own listeners. */
      readonly kind: "App";
    }
  | {
      /** What the label names: anything with it, the window, the web view, or both. */
      readonly kind: "AnyLabel" | "Window" | "Webview" | "WebviewWindow";
      /** The window's or web view's label. */
      readonly label: string;
    };

/**
 * Shorthands for {@link TargetDescriptor} values.
 *
 * @example
 * ```ts
 * await listen("chat:message", show, { target: Targets.window("main") });
 * ```
 */
export const Targets = {
  /** Every listener (`Any`). */
  any: { kind: "Any" } as TargetDescriptor,
  /** The application's own listeners (`App`). */
  app: { kind: "App" } as TargetDescriptor,
  /** Everything with this label (`AnyLabel`). */
  anyLabel: (label: string): TargetDescriptor => ({ kind: "AnyLabel", label }),
  /** The window with this label (`Window`). */
  window: (label: string): TargetDescriptor => ({ kind: "Window", label }),
  /** The web view with this label (`Webview`). */
  webview: (label: string): TargetDescriptor => ({ kind: "Webview", label }),
  /** The window with this label together with its web view (`WebviewWindow`). */
  webviewWindow: (label: string): TargetDescriptor => ({ kind: "WebviewWindow", label }),
} as const;
