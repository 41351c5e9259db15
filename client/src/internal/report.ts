// A page callback's exception, reported as the engine reports an uncaught one,
// so that it stops nothing else: the other listeners of the same delivery run.

/** Reports `error` as uncaught: through `reportError` where the engine has it, else from a fresh task. */
export function reportUncaught(error: unknown): void {
  if (typeof reportError === "function") {
    reportError(error);
  } else {
    setTimeout(() => {
      throw error;
    });
  }
}
