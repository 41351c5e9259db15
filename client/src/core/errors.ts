import { codeOf, type PelmoraErrorCode } from "./error_codes.js";

/**
 * A call that failed: the host answered it with a failure, or (as
 * {@link NotInPelmoraError}) the page runs outside the client. `message` is
 * the host's text exactly as it was sent; `code` says what kind of failure it
 * is, so no caller has to match the text.
 *
 * @example
 * ```ts
 * try {
 *   await getCurrentWindow().innerSize();
 * } catch (error) {
 *   if (error instanceof PelmoraError && error.code === "not-found") showGone();
 *   else throw error;
 * }
 * ```
 */
export class PelmoraError extends Error {
  /** The kind of failure; stable across releases, unlike the message text. */
  readonly code: PelmoraErrorCode;
  /** The command string that failed, such as `plugin:window|title`. */
  readonly command: string;
  /** The failure value as the host sent it (a string for every failure of this host). */
  readonly value: unknown;

  /** A failure of `command` that the host answered with `value`. */
  constructor(command: string, value: unknown) {
    super(typeof value === "string" ? value : JSON.stringify(value));
    this.name = "PelmoraError";
    this.code = codeOf(value);
    this.command = command;
    this.value = value;
  }
}

/**
 * The page does not run inside the Pelmora desktop client (`isPelmora()` is
 * false), so nothing can reach a host. Every call of this library rejects with
 * it there; its `code` is `not-in-pelmora`.
 *
 * @example
 * ```ts
 * const name = await getName().catch((e) => (e instanceof NotInPelmoraError ? "a browser" : Promise.reject(e)));
 * ```
 */
export class NotInPelmoraError extends PelmoraError {
  /** Always `not-in-pelmora`. */
  declare readonly code: "not-in-pelmora";

  /** The failure of `command`, which could not be sent. */
  constructor(command: string) {
    super(
      command,
      `not running inside the Pelmora desktop client, so "${command}" cannot be called ` +
        "(check isPelmora() before calling host commands)",
    );
    this.name = "NotInPelmoraError";
    (this as { code: PelmoraErrorCode }).code = "not-in-pelmora";
  }
}
