// The window probe (tools/window_probe.cpp) on a session's display: the GTK
// backend driven through the window-shell interface, request by request.
import assert from "node:assert/strict";
import { setTimeout as sleep } from "node:timers/promises";
import { Session, skipReason } from "./harness.mjs";

export const probeBin = process.env.PELMORA_WINDOW_PROBE;
export const probeSkip = skipReason() ?? (probeBin ? undefined : "PELMORA_WINDOW_PROBE is not set");

// Starts the probe; `ask(line)` sends one request and resolves with its answer
// (failing the test on an error answer). `env` is added to the probe's
// environment; `page` and `routes` serve pages for its web views on the
// hosted address, as for the client.
export async function startProbe(t, { env = {}, page, routes } = {}) {
  const serve = page !== undefined || routes !== undefined;
  const session = await Session.start({ bin: probeBin, serve, page, routes, input: true, env });
  t.after(async () => {
    session.client.stdin.end();
    await session.stop();
  });
  const lines = [];
  const waiting = [];
  let partial = "";
  session.client.stdout.on("data", (chunk) => {
    partial += chunk;
    const complete = partial.split("\n");
    partial = complete.pop();
    for (const line of complete) {
      const wake = waiting.shift();
      if (wake) wake(JSON.parse(line));
      else lines.push(JSON.parse(line));
    }
  });
  const next = () => (lines.length ? Promise.resolve(lines.shift()) : new Promise((resolve) => waiting.push(resolve)));
  const timed = async (promise, what) => {
    const result = await Promise.race([promise, sleep(20000).then(() => undefined)]);
    if (result === undefined) throw new Error(`no answer to ${what}; probe stderr:\n${session.stderr}`);
    return result;
  };
  assert.deepEqual(await timed(next(), "start"), { ready: true });
  const ask = async (line) => {
    session.client.stdin.write(`${line}\n`);
    const answer = await timed(next(), line);
    assert.ok("ok" in answer, `${line}: ${JSON.stringify(answer)}`);
    return answer.ok;
  };
  return { session, ask };
}
