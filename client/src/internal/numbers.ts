// Numbers the host reads as integers (resource ids, positions in a menu) are
// checked here: the host would refuse NaN or a fraction with a message about
// its own types, far from the page's mistake.

/** `value` when it is a whole number from 0 on; a TypeError naming `what` otherwise. */
export function wholeNumber(what: string, value: number): number {
  if (!Number.isSafeInteger(value) || value < 0) {
    throw new TypeError(`${what} must be a whole number from 0 on, not ${String(value)}`);
  }
  return value;
}
