/**
 * Bridge basics: raw calls, errors, channels, resources and the shapes the
 * other entries share.
 * @module core
 */
export { isPelmora, invoke, type InvokeArgs, type InvokeOptions } from "./core/invoke.js";
export { PelmoraError, NotInPelmoraError } from "./core/errors.js";
export type { PelmoraErrorCode } from "./core/error_codes.js";
export { Channel } from "./core/channel.js";
export { Resource } from "./core/resource.js";
export {
  physicalPosition,
  logicalPosition,
  type PhysicalPosition,
  type PhysicalSize,
  type LogicalPosition,
  type Position,
  type Theme,
  type Monitor,
} from "./core/geometry.js";
