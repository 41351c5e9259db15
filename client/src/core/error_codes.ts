/**
 * What kind of failure a {@link PelmoraError} is, for code that acts on it
 * without reading its message:
 *
 * - `not-allowed`: the client's access policy refuses the command.
 * - `invalid-args`: an argument is missing, of the wrong type or out of range
 *   (an event name with a space, a bad accelerator, a path with `..`).
 * - `not-found`: the window, web view, menu item or directory named does not exist.
 * - `invalid-resource`: the resource id is not (or no longer) in the page's table.
 * - `unsupported`: this client does not serve the command.
 * - `host-failure`: the host could not carry out a valid call.
 * - `not-in-pelmora`: the page runs outside the client ({@link NotInPelmoraError}).
 * - `unknown`: a failure none of the above describes.
 *
 * @example
 * ```ts
 * const gone = (error: unknown) => error instanceof PelmoraError && error.code === "invalid-resource";
 * ```
 */
export type PelmoraErrorCode =
  | "not-allowed"
  | "invalid-args"
  | "not-found"
  | "invalid-resource"
  | "unsupported"
  | "host-failure"
  | "not-in-pelmora"
  | "unknown";

// The host's failure messages by kind; the first match wins. The unit tests
// and the end-to-end page hold this table to the messages the host sends.
const kinds: ReadonlyArray<readonly [PelmoraErrorCode, RegExp]> = [
  ["not-allowed", /^Command \S+ not allowed by ACL$/],
  ["invalid-resource", /^The resource id \d+ is invalid\.$/],
  ["unsupported", /^(Command|plugin) \S+ not found$|^\S+ needs image-decoding support|^runtime error: windows cannot/],
  ["not-found", /^(window|webview) not found$|^unknown path$|^menu error: This menu item is not a child/],
  [
    "invalid-args",
    /^invalid args `|^menu error: |^invalid (RGBA image|zoom factor)|^path does not have |^cannot traverse directory/,
  ],
  ["host-failure", /^runtime error: |^failed to /],
];

/** The kind of a failure the host answered with `value`. @internal */
export function codeOf(value: unknown): PelmoraErrorCode {
  if (typeof value !== "string") return "unknown";
  return kinds.find(([, pattern]) => pattern.test(value))?.[0] ?? "unknown";
}
