// The well-known disposal symbols, or stand-ins registered under their names
// where the engine has none yet (bundlers' `using` helpers look them up the
// same way), so `using` and explicit calls both work. The types come from the
// standard `esnext.disposable` library; this package declares nothing global.
export const disposeSymbol: typeof Symbol.dispose = (Symbol.dispose ??
  Symbol.for("Symbol.dispose")) as typeof Symbol.dispose;
export const asyncDisposeSymbol: typeof Symbol.asyncDispose = (Symbol.asyncDispose ??
  Symbol.for("Symbol.asyncDispose")) as typeof Symbol.asyncDispose;
