// A page for the library under Node: the host's own page scripts (read from
// bridge/js/ of this repository, filled in as the host fills them) run on
// this process's global object, and a fake host behind `fetch` answers the
// calls. The library is therefore tested against the real callback registry,
// `invoke`, transport, listener table and event dispatch of the page side.
import { readFileSync } from "node:fs";
import vm from "node:vm";

const scriptDir = new URL("../../../../bridge/js/", import.meta.url);
const invokeKey = "0123456789abcdefghij";

function script(name, values = {}) {
  let text = readFileSync(new URL(name, scriptDir), "utf8");
  for (const [key, value] of Object.entries(values)) text = text.replaceAll(`__TEMPLATE_${key}__`, value);
  return text;
}

function run(text) {
  vm.runInThisContext(text);
}

// A command failure: the host answers it with this message.
export class HostFailure {
  constructor(message) {
    this.message = message;
  }
}

class FakeHost {
  constructor() {
    this.handlers = new Map();
    this.calls = [];
    this.listeners = new Map(); // id -> { event, target, handler }
    this.nextListenerId = 0;
    this.handle("plugin:event|listen", ({ event, target, handler }) => {
      const id = this.nextListenerId++;
      run(script("listen.js", {
        event: JSON.stringify(event),
        listener_id: JSON.stringify(String(id)),
        target: JSON.stringify(target),
        handler_id: String(handler),
      }));
      this.listeners.set(id, { event, target, handler });
      return id;
    });
    this.handle("plugin:event|unlisten", ({ eventId }) => {
      this.listeners.delete(eventId);
      return null;
    });
  }

  // `answer(args, headers)` returns the result or throws a HostFailure.
  handle(command, answer) {
    this.handlers.set(command, answer);
  }

  commands() {
    return this.calls.map((call) => call.command);
  }

  callsOf(command) {
    return this.calls.filter((call) => call.command === command).map((call) => call.args);
  }

  // Delivers an event to the listeners recorded for its name whose target `accepts` says yes.
  emit(event, payload = null, accepts = () => true) {
    const ids = [...this.listeners].filter(([, l]) => l.event === event && accepts(l.target)).map(([id]) => id);
    run(script("emit.js", {
      event: JSON.stringify(event),
      payload: JSON.stringify(payload),
      listeners: JSON.stringify(ids),
    }));
  }

  // What the host evaluates for a channel: one message with its index, or the end.
  channelMessage(channelId, index, message) {
    globalThis.__PELMORA_INTERNALS__.runCallback(callbackOf(channelId), { message, index });
  }

  channelEnd(channelId, count) {
    globalThis.__PELMORA_INTERNALS__.runCallback(callbackOf(channelId), { end: true, index: count });
  }

  async respond(url, init) {
    const command = decodeURIComponent(new URL(url).pathname.slice(1));
    const headers = init.headers;
    const args = headers["Content-Type"] === "application/json" ? JSON.parse(init.body) : init.body;
    this.calls.push({ command, args });
    const answer = this.handlers.get(command);
    let status = "ok";
    let body;
    try {
      if (answer === undefined) throw new HostFailure(`Command ${command} not allowed by ACL`);
      body = JSON.stringify((await answer(args, headers)) ?? null);
    } catch (failure) {
      if (!(failure instanceof HostFailure)) throw failure;
      status = "error";
      body = JSON.stringify(failure.message);
    }
    return new Response(body, {
      status: 200,
      headers: { "Content-Type": "application/json", "Pelmora-Response": status },
    });
  }
}

function callbackOf(channelId) {
  return Number(channelId.slice("__CHANNEL__:".length));
}

// Loads the page scripts in the host's order and answers with the fake host.
export function startPage({ window = "main", webview = "main" } = {}) {
  const host = new FakeHost();
  globalThis.window = globalThis;
  globalThis.fetch = (url, init) => host.respond(url, init);
  run(script("bootstrap.js"));
  run(script("invocation.js", { invoke_key: JSON.stringify(invokeKey), os_name: '"linux"' }));
  run(script("metadata.js", { window_label: JSON.stringify(window), webview_label: JSON.stringify(webview) }));
  run(script("pattern.js", { pattern: '{"pattern":"brownfield"}' }));
  run(script("ipc.js"));
  run(script("core.js", { os_name: '"linux"', protocol_scheme: '"http"' }));
  run(script("event_dispatch.js"));
  run(`(function () { ${script("path_module.js", { sep: '"/"', delimiter: '":"' })} })();`);
  run(`(function () { ${script("event_module.js", {
    unregister_listener: readFileSync(new URL("unregister_listener.js", scriptDir), "utf8"),
  })} })();`);
  return host;
}

// The page callbacks still registered.
export function registeredCallbacks() {
  return globalThis.__PELMORA_INTERNALS__.callbacks.size;
}

// Lets the pending answers of the fake host arrive.
export function settle() {
  return new Promise((resolve) => setTimeout(resolve, 0));
}
