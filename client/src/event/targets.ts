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
  | { readonly kind: "Any" }
  | { readonly kind: "App" }
  | { readonly kind: "AnyLabel" | "Window" | "Webview" | "WebviewWindow"; readonly label: string };

/** Shorthands for {@link TargetDescriptor} values. */
export const Targets = {
  any: { kind: "Any" } as TargetDescriptor,
  app: { kind: "App" } as TargetDescriptor,
  anyLabel: (label: string): TargetDescriptor => ({ kind: "AnyLabel", label }),
  window: (label: string): TargetDescriptor => ({ kind: "Window", label }),
  webview: (label: string): TargetDescriptor => ({ kind: "Webview", label }),
  webviewWindow: (label: string): TargetDescriptor => ({ kind: "WebviewWindow", label }),
} as const;
