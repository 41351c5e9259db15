/**
 * A command that the host answered with a failure. `message` is the host's
 * text exactly as it was sent, for example
 * `Command plugin:window|set_title not allowed by ACL` or
 * `The resource id 7 is invalid.`
 */
export class PelmoraError extends Error {
  /** The command string that failed, such as `plugin:window|title`. */
  readonly command: string;
  /** The failure value as the host sent it (a string for every failure of this host). */
  readonly value: unknown;

  constructor(command: string, value: unknown) {
    super(typeof value === "string" ? value : JSON.stringify(value));
    this.name = "PelmoraError";
    this.command = command;
    this.value = value;
  }
}

/**
 * The page does not run inside the Pelmora desktop client (`isPelmora()` is
 * false), so nothing can reach a host. Every call of this library rejects with
 * it there.
 */
export class NotInPelmoraError extends Error {
  /** The command that could not be sent. */
  readonly command: string;

  constructor(command: string) {
    super(
      `not running inside the Pelmora desktop client, so "${command}" cannot be called ` +
        "(check isPelmora() before calling host commands)",
    );
    this.name = "NotInPelmoraError";
    this.command = command;
  }
}
