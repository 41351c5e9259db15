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
  Audio: 1,
  Cache: 2,
  Config: 3,
  Data: 4,
  LocalData: 5,
  Document: 6,
  Download: 7,
  Picture: 8,
  Public: 9,
  Video: 10,
  Resource: 11,
  Temp: 12,
  AppConfig: 13,
  AppData: 14,
  AppLocalData: 15,
  AppCache: 16,
  AppLog: 17,
  Desktop: 18,
  Executable: 19,
  Font: 20,
  Home: 21,
  Runtime: 22,
  Template: 23,
} as const;

/** One of the {@link BaseDirectory} numbers. */
export type BaseDirectory = (typeof BaseDirectory)[keyof typeof BaseDirectory];

/**
 * A base directory, with `path` appended when given. `path` may not contain a
 * `..` component; an absolute `path` is the answer itself, except under
 * `Resource`, which it never leaves.
 */
export function resolveDirectory(directory: BaseDirectory, path?: string): Promise<string> {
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
