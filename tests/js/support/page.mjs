// A minimal page for the injected scripts: a node:vm context whose global is
// `window`, with just the pieces of a browser the scripts touch (fetch,
// crypto, console, timers, document listeners, HTMLElement) and the web view's
// own message-channel object `ipc` (injected entry 0). Everything the fakes
// record is kept outside the page, so nothing the tests look at is reachable
// from page objects.
import vm from "node:vm";

const environment = `(function (host) {
  "use strict";
  Object.defineProperty(globalThis, "window", { value: globalThis });

  class HTMLElement {
    constructor(tagName, attributes = {}) {
      this.tagName = tagName;
      this.attributes = attributes;
    }
    getAttribute(name) {
      return Object.prototype.hasOwnProperty.call(this.attributes, name) ? this.attributes[name] : null;
    }
  }
  window.HTMLElement = HTMLElement;

  const listeners = Object.create(null);
  window.document = {
    addEventListener(type, listener, capture) {
      (listeners[type] ||= []).push({ listener, capture: Boolean(capture) });
    },
  };
  host.listeners = listeners;

  window.console = {
    log: (...args) => host.logs.push(args),
    warn: (...args) => host.warnings.push(args),
    error: (...args) => host.errors.push(args),
  };
  window.crypto = {
    getRandomValues(array) {
      for (let i = 0; i < array.length; i++) {
        array[i] = host.nextId();
      }
      return array;
    },
  };
  window.setInterval = host.setInterval;
  window.clearInterval = host.clearInterval;
  window.setTimeout = host.setTimeout;

  class Headers {
    constructor(fields) {
      this.fields = new Map(Object.entries(fields).map(([name, value]) => [name.toLowerCase(), value]));
    }
    get(name) {
      const value = this.fields.get(name.toLowerCase());
      return value === undefined ? null : value;
    }
  }
  class Response {
    constructor({ status = 200, headers = {}, body = "", failRead = false }) {
      this.status = status;
      this.headers = new Headers(headers);
      this.body = body;
      this.failRead = failRead;
    }
    read() {
      return this.failRead ? Promise.reject(new TypeError("body stream failed")) : Promise.resolve(this.body);
    }
    json() {
      return this.read().then((body) => JSON.parse(body));
    }
    text() {
      return this.read();
    }
    arrayBuffer() {
      return this.read().then((body) => new Uint8Array(body).buffer);
    }
  }
  host.makeResponse = (init) => new Response(init);
  // As the engine's: a field that fetch would refuse throws.
  window.Headers = class {
    constructor(fields) {
      for (const [name, value] of Object.entries(fields)) {
        if (!/^[A-Za-z0-9!#$%&'*+.^_|~-]+$/.test(name) || /[\\0\\r\\n]/.test(String(value))) {
          throw new TypeError("Invalid header: " + name);
        }
      }
    }
  };
  host.makeError = (message) => new TypeError(message);

  window.fetch = function fetch(url, init) {
    return new Promise((resolve, reject) => host.fetchCalls.push({ url, init, resolve, reject }));
  };

  // Entry 0: the web view's message channel.
  Object.defineProperty(window, "ipc", {
    // What the host's handler returns: nothing, unless a test answers messages
    // directly (host.replyTo).
    value: Object.freeze({
      postMessage: (text) => {
        host.posted.push(text);
        return host.replyTo ? host.replyTo(text) : undefined;
      },
    }),
    writable: true,
    configurable: true,
  });
})`;

export function createPage({ ids } = {}) {
  const intervals = new Set();
  let counter = 0;
  const host = {
    fetchCalls: [],
    posted: [],
    logs: [],
    warnings: [],
    errors: [],
    // Callback ids: the given sequence first, then counting up from 1000.
    nextId: () => (ids && ids.length ? ids.shift() : 1000 + counter++),
    setInterval: (fn, ms) => {
      const timer = setInterval(fn, ms);
      intervals.add(timer);
      return timer;
    },
    clearInterval: (timer) => {
      intervals.delete(timer);
      clearInterval(timer);
    },
    setTimeout: (fn, ms) => setTimeout(fn, ms),
  };
  const context = vm.createContext({});
  vm.runInContext(environment, context)(host);
  const window = vm.runInContext("window", context);

  const page = {
    context,
    window,
    host,
    run(code, filename = "page.js") {
      return vm.runInContext(code, context, { filename });
    },
    inject(scripts) {
      scripts.forEach((script, i) => page.run(script, `entry-${i + 1}.js`));
    },
    get bridge() {
      return window.__PELMORA_INTERNALS__;
    },
    // Answers fetch call `index` (default: the oldest unanswered).
    respond(init, index = page.host.fetchCalls.findIndex((call) => !call.answered)) {
      const call = page.host.fetchCalls[index];
      call.answered = true;
      call.resolve(host.makeResponse(init));
    },
    failFetch(message = "Load failed", index = page.host.fetchCalls.findIndex((call) => !call.answered)) {
      const call = page.host.fetchCalls[index];
      call.answered = true;
      call.reject(host.makeError(message));
    },
    // Runs listeners of `type` the way the DOM does for a bubbling-phase event at the document.
    dispatch(type, event) {
      for (const { listener, capture } of page.host.listeners[type] || []) {
        if (!capture) {
          listener(event);
        }
        if (event.immediatePropagationStopped) {
          break;
        }
      }
    },
    close() {
      for (const timer of intervals) {
        clearInterval(timer);
      }
      intervals.clear();
    },
  };
  return page;
}

// Lets pending promise reactions (of every realm) run.
export function settle() {
  return new Promise((resolve) => setImmediate(resolve));
}

export async function settleFully(rounds = 5) {
  for (let i = 0; i < rounds; i++) {
    await settle();
  }
}

export function waitFor(predicate, timeoutMs = 2000) {
  return new Promise((resolve, reject) => {
    const started = Date.now();
    const check = () => {
      if (predicate()) {
        resolve();
      } else if (Date.now() - started > timeoutMs) {
        reject(new Error("condition not reached"));
      } else {
        setTimeout(check, 5);
      }
    };
    check();
  });
}

// A mouse event with the given composed path, innermost element first.
export function mouseEvent(path, { button = 0, detail = 1, clientX = 10, clientY = 20 } = {}) {
  return {
    button,
    detail,
    clientX,
    clientY,
    defaultPrevented: false,
    immediatePropagationStopped: false,
    composedPath: () => path,
    preventDefault() {
      this.defaultPrevented = true;
    },
    stopImmediatePropagation() {
      this.immediatePropagationStopped = true;
    },
  };
}
