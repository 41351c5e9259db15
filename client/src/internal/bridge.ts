// Finds the objects that the host injects into every document of its web
// views. Looked up at each use, never at import: the library may be loaded
// before the page knows where it runs, and outside the client there is nothing
// to find.

/** The members of the injected bridge object that this library uses. */
export interface BridgeObject {
  invoke(command: string, payload?: unknown, options?: { headers?: Record<string, string> }): Promise<unknown>;
  transformCallback(callback: (data: never) => unknown, once?: boolean): number;
  unregisterCallback(id: number): void;
  readonly metadata?: {
    readonly currentWindow: { readonly label: string };
    readonly currentWebview: { readonly label: string };
  };
  readonly plugins?: { readonly path?: { readonly sep: string; readonly delimiter: string } };
}

interface PelmoraGlobals {
  readonly isPelmora?: unknown;
  readonly __PELMORA_INTERNALS__?: BridgeObject;
}

/** The bridge object, or nothing outside the client. */
export function findBridge(): BridgeObject | undefined {
  const globals = globalThis as PelmoraGlobals;
  if (globals.isPelmora !== true) return undefined;
  const bridge = globals.__PELMORA_INTERNALS__;
  return bridge !== undefined && typeof bridge.invoke === "function" ? bridge : undefined;
}
