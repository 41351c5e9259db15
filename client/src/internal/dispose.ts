// The well-known disposal symbols, or stand-ins registered under their names
// where the engine has none yet, so `using` and explicit calls both work.
//
// The declaration below lets pages whose TypeScript setup lacks the
// disposable library still read this package's types; with that library it
// merges with the standard one.
declare global {
  interface SymbolConstructor {
    readonly dispose: unique symbol;
    readonly asyncDispose: unique symbol;
  }
}

export const disposeSymbol: typeof Symbol.dispose = (Symbol.dispose ??
  Symbol.for("Symbol.dispose")) as typeof Symbol.dispose;
export const asyncDisposeSymbol: typeof Symbol.asyncDispose = (Symbol.asyncDispose ??
  Symbol.for("Symbol.asyncDispose")) as typeof Symbol.asyncDispose;
