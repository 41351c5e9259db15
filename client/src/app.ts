/**
 * The application: name, versions, identifier.
 * @module app
 */
import { invoke } from "./core/invoke.js";

/** Package formats the host can report having been installed from. */
export type BundleType = "deb" | "rpm" | "appimage" | "msi" | "nsis";

/** The product name, `Pelmora`. */
export function getName(): Promise<string> {
  return invoke("plugin:app|name");
}

/** The product version, such as `0.1.0`. */
export function getVersion(): Promise<string> {
  return invoke("plugin:app|version");
}

/** The version of the client's own window-shell layer. */
export function getPelmoraVersion(): Promise<string> {
  return invoke("plugin:app|pelmora_version");
}

/** The application identifier, such as `com.example.app`. */
export function getIdentifier(): Promise<string> {
  return invoke("plugin:app|identifier");
}

/** The package format the running copy came from, or null when it is not known (always, on this client). */
export function getBundleType(): Promise<BundleType | null> {
  return invoke("plugin:app|bundle_type");
}

/** Whether the client can show more than one window (true). */
export function supportsMultipleWindows(): Promise<boolean> {
  return invoke("plugin:app|supports_multiple_windows");
}
