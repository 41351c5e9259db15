// Shared by the load tests: how many of each thing they do (the soak script
// raises the numbers through the environment), and the host's memory.
import { readFileSync } from "node:fs";

function count(name, fallback) {
  const value = process.env[name];
  if (value === undefined || value === "") return fallback;
  const number = Number(value);
  if (!Number.isSafeInteger(number) || number <= 0) throw new Error(`${name} must be a positive integer, not ${value}`);
  return number;
}

export const load = {
  // Calls a page puts in flight at once.
  calls: count("PELMORA_LOAD_CALLS", 20000),
  // Create/close and listen/unlisten cycles of each kind.
  cycles: count("PELMORA_LOAD_CYCLES", 10000),
  // Bytes fetched through the channel, in pieces of `pieceBytes`.
  channelBytes: count("PELMORA_LOAD_CHANNEL_BYTES", 1024 * 1024 * 1024),
  pieceBytes: 16 * 1024 * 1024,
  // Calls in flight when the page navigates away.
  navigateCalls: count("PELMORA_LOAD_NAVIGATE_CALLS", 1000),
};

// The resident and peak resident memory of a process, in KiB.
export function memoryOf(pid) {
  const status = readFileSync(`/proc/${pid}/status`, "utf8");
  const field = (name) => Number(status.match(new RegExp(`^${name}:\\s+(\\d+) kB`, "m"))[1]);
  return { rss: field("VmRSS"), peak: field("VmHWM") };
}

export const mib = (kib) => Math.round((kib / 1024) * 10) / 10;

// Captures the page's console warnings and errors from the start, and counts
// answers that found no callback (a second answer, or one for another page).
export const consoleCapture = `<script>
const seen = { warn: [], error: [] };
for (const kind of ["warn", "error"]) {
  const original = console[kind];
  console[kind] = (...args) => {
    seen[kind].push(args.map(String).join(" "));
    original.apply(console, args);
  };
}
const strayAnswers = () => seen.warn.filter((text) => text.includes("No callback with id")).length;
</script>`;
