/**
 * Paths on the host: base directories and `/`-separated path operations.
 * @module path
 */
import { NotInPelmoraError } from "./core/errors.js";
import { invoke } from "./core/invoke.js";
import { findBridge } from "./internal/bridge.js";

/**
 * The base directories of {@link resolveDirectory}, with the numbers the host
 * knows them by. On Linux they follow the XDG base-directory rules;
 * `Executable`, `Runtime` and `Templates` may be unknown ("unknown path").
 */
export const BaseDirectory = {
  /** The user's music directory. */
  Audio: 1,
  /** The user's cache directory. */
  Cache: 2,
  /** The user's configuration directory. */
  Config: 3,
  /** The user's data directory. */
  Data: 4,
  /** The user's local data directory (on Linux the same as `Data`). */
  LocalData: 5,
  /** The user's documents. */
  Document: 6,
  /** The user's downloads. */
  Download: 7,
  /** The user's pictures. */
  Picture: 8,
  /** The user's public (shared) directory. */
  Public: 9,
  /** The user's videos. */
  Video: 10,
  /** The client's own resources; paths under it never leave it. */
  Resource: 11,
  /** The temporary directory. */
  Temp: 12,
  /** The application's configuration directory. */
  AppConfig: 13,
  /** The application's data directory. */
  AppData: 14,
  /** The application's local data directory. */
  AppLocalData: 15,
  /** The application's cache directory. */
  AppCache: 16,
  /** The application's log directory. */
  AppLog: 17,
  /** The user's desktop. */
  Desktop: 18,
  /** The user's executables; unknown on macOS. */
  Executable: 19,
  /** The user's fonts. */
  Font: 20,
  /** The user's home directory. */
  Home: 21,
  /** The user's runtime directory; unknown where the session has none, and on macOS. */
  Runtime: 22,
  /** The user's templates; unknown on macOS. */
  Template: 23,
} as const;

/** One of the `BaseDirectory` numbers. */
export type BaseDirectory = (typeof BaseDirectory)[keyof typeof BaseDirectory];

/**
 * A base directory, with `path` appended when given. `path` may not contain a
 * `..` component; an absolute `path` is the answer itself, except under
 * `Resource`, which it never leaves. A number that is not one of
 * `BaseDirectory` rejects with a `TypeError`.
 *
 * @example
 * ```ts
 * const database = await resolveDirectory(BaseDirectory.AppData, "db/main.sqlite");
 * ```
 */
export async function resolveDirectory(directory: BaseDirectory, path?: string): Promise<string> {
  if (!Object.values(BaseDirectory).includes(directory)) {
    throw new TypeError(`${String(directory)} is not one of the BaseDirectory numbers`);
  }
  return invoke("plugin:path|resolve_directory", path === undefined ? { directory } : { directory, path });
}

/** An absolute path: the current directory, then each path in turn (an absolute one starts over). */
export function resolve(...paths: string[]): Promise<string> {
  return invoke("plugin:path|resolve", { paths });
}

/** `.` and `..` components resolved, without making the path absolute; a trailing `/` stays. */
export function normalize(path: string): Promise<string> {
  return invoke("plugin:path|normalize", { path });
}

/** The paths joined with `/` and normalized; `.` when nothing is left. */
export function join(...paths: string[]): Promise<string> {
  return invoke("plugin:path|join", { paths });
}

/** The path without its last component; fails for a path without a parent. */
export function dirname(path: string): Promise<string> {
  return invoke("plugin:path|dirname", { path });
}

/** The extension of the last component, without the dot; fails when it has none. */
export function extname(path: string): Promise<string> {
  return invoke("plugin:path|extname", { path });
}

/** The last component, with `ext` cut off its end when it ends with it. */
export function basename(path: string, ext?: string): Promise<string> {
  return invoke("plugin:path|basename", ext === undefined ? { path } : { path, ext });
}

/** Whether `path` starts at the root (`/`). */
export function isAbsolute(path: string): Promise<boolean> {
  return invoke("plugin:path|is_absolute", { path });
}

function pathConstants(what: string): { readonly sep: string; readonly delimiter: string } {
  const constants = findBridge()?.plugins?.path;
  if (constants === undefined) throw new NotInPelmoraError(what);
  return constants;
}

/** The host's path separator (`/`). Throws {@link NotInPelmoraError} outside the client. */
export function sep(): string {
  return pathConstants("the path separator").sep;
}

/** The host's path-list delimiter (`:`). Throws {@link NotInPelmoraError} outside the client. */
export function delimiter(): string {
  return pathConstants("the path delimiter").delimiter;
}
