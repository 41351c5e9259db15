// The bench page's script, the same in the client and in the engine baseline.
// Each benchmark has two sides: the client's calls through the page bridge, and
// the baseline's bare requests to its `ipc` scheme handler and message handler.
//
// The page does nothing on its own: it asks the driver (bench/run.mjs) for its
// next task with a POST to /next, which the driver holds while the other
// program runs its part, and sends each result with the next request. So two
// programs can stay loaded side by side and take turns, the idle one waiting.
//
// `window.benchPlan` (written into the page by the driver):
//   { mode: "startup" }             report the load to /loaded, nothing more
//   { mode: "scheme", side: "A" }   the call benchmarks over the scheme
//   { mode: "fallback", side }      the post-message path (the page's policy
//                                   refuses the `ipc` scheme)
//   { mode: "bulk", side }          transfers, images and events
// Tasks: { op: "run", bench, ms, slices } runs one timed part of `bench` (a
// rate: its best of `slices` slices of at least `ms` each; a transfer: one), { op: "navigate", to } loads another of the pages, { op:
// "wait" } only asks again.
"use strict";

(function () {
  const plan = window.benchPlan;
  const isClient = window.isPelmora === true;
  const imageSide = 1024;
  const imageBytes = imageSide * imageSide * 4;

  function check(condition, message) {
    if (!condition) throw new Error(message);
  }

  // --- the two sides --------------------------------------------------------

  function clientSide() {
    const bridge = window.__PELMORA_INTERNALS__;
    const invoke = (cmd, payload, options) => bridge.invoke(cmd, payload, options);
    let nextDataId = 0;
    return {
      echo: () => invoke("plugin:app|name"),
      windowQuery: () => invoke("plugin:window|inner_size"),
      up: (buffer) => invoke("plugin:app|name", buffer),
      // The staging listener of bench_client stores the bytes under the next
      // data id; the fetch is what is timed.
      async stageDown(size) {
        await invoke("plugin:event|emit", { event: "pelmora-bench:stage", payload: size });
        return nextDataId++;
      },
      down: (dataId) =>
        invoke("plugin:__PELMORA_CHANNEL__|fetch", null, { headers: { "Pelmora-Channel-Id": String(dataId) } }),
      imageNew: (rgba) => invoke("plugin:image|new", { rgba, width: imageSide, height: imageSide }),
      imageRgba: (rid) => invoke("plugin:image|rgba", { rid }),
      listen: (event, handler) =>
        invoke("plugin:event|listen", { event, target: { kind: "Any" }, handler: bridge.transformCallback(handler) }),
      emit: (event, payload) => invoke("plugin:event|emit", { event, payload }),
      messageEcho: () => invoke("plugin:app|name"),
    };
  }

  function baselineSide() {
    const waiting = [];
    // The baseline host answers every message with this call.
    window.__baselineReply = () => waiting.shift()("Pelmora");
    const messageEcho = () =>
      new Promise((resolve) => {
        waiting.push(resolve);
        window.webkit.messageHandlers.ipc.postMessage('{"cmd":"echo"}');
      });
    const request = (path, body, type) =>
      fetch("ipc://localhost" + path, { method: "POST", body, headers: { "Content-Type": type } });
    const json = async (path, body, type) => (await request(path, body, type)).json();
    // The bridge's conversion of typed arrays in JSON payloads.
    const replacer = (key, value) => (value instanceof Uint8Array ? Array.from(value) : value);
    const listeners = [];
    const echo = () => json("/echo", "{}", "application/json");
    return {
      echo,
      // The engine's floor for any small call: the window query row is
      // measured against the same scheme echo.
      windowQuery: echo,
      up: (buffer) => json("/up", buffer, "application/octet-stream"),
      stageDown: async () => 0,
      down: async () => (await request("/down", "null", "application/json")).arrayBuffer(),
      imageNew: (rgba) =>
        json("/image-new", JSON.stringify({ rgba, width: imageSide, height: imageSide }, replacer), "application/json"),
      imageRgba: () => json("/image-rgba", '{"rid":1}', "application/json"),
      listen: async (event, handler) => listeners.push(handler) - 1,
      // A round trip through the message handler (or the scheme, which is
      // what the client's emit travels over), then every listener called in
      // the page, as the client's emit script does.
      async emit(event, payload, overScheme) {
        await (overScheme ? echo() : messageEcho());
        const data = { event, payload, id: 0 };
        for (let id = 0; id < listeners.length; id++) {
          data.id = id;
          listeners[id](data);
        }
        return null;
      },
      messageEcho,
    };
  }

  const side = isClient ? clientSide() : baselineSide();

  // --- timed parts ----------------------------------------------------------

  const now = () => performance.now();

  // A part of a rate: untimed calls for a few milliseconds first (the side
  // was idle while the other one ran), then `slices` timed slices of `ms`
  // each; the part's figure is its best slice, so that a burst of other work
  // on the machine within the part does not decide the pair.
  const warmMs = 20;
  async function bestSlice(runSlice, ms, slices, better) {
    await runSlice(warmMs);
    let best = null;
    for (let i = 0; i < slices; i++) {
      const figure = await runSlice(ms);
      if (best === null || better(figure, best)) best = figure;
    }
    return best;
  }
  const higher = (a, b) => a > b;
  const lower = (a, b) => a < b;

  // Calls one after the other for at least `ms`; calls per second.
  async function sequential(call, ms) {
    let calls = 0;
    const start = now();
    let elapsed = 0;
    while (elapsed < ms) {
      await call();
      calls++;
      elapsed = now() - start;
    }
    return (calls * 1000) / elapsed;
  }

  // `width` calls kept in flight for about `ms`; calls per second.
  async function inFlight(call, width, ms) {
    let calls = 0;
    let stop = false;
    const worker = async () => {
      while (!stop) {
        await call();
        calls++;
      }
    };
    const start = now();
    const timer = setTimeout(() => (stop = true), ms);
    await Promise.all(Array.from({ length: width }, worker));
    clearTimeout(timer);
    return (calls * 1000) / (now() - start);
  }

  // Once per document, before the first part of a benchmark: checks of the
  // answers and whatever state the parts need.
  const state = {};
  const setups = {
    async echo() {
      for (let i = 0; i < 20; i++) check((await side.echo()) === "Pelmora", "wrong echo answer");
    },
    async windowQuery() {
      // The baseline answers every call with the echo, also with the client's
      // page scripts on it (a rung of the ladder), where the page sees a client.
      const size = await side.windowQuery();
      const isSize = typeof size?.width === "number" && typeof size?.height === "number";
      check(isSize || size === "Pelmora", "wrong window size");
    },
    async messageEcho() {
      for (let i = 0; i < 20; i++) check((await side.messageEcho()) === "Pelmora", "wrong message answer");
    },
    async upload() {
      state.buffer = new ArrayBuffer(16 * 1024 * 1024);
      new Uint8Array(state.buffer).fill(7);
      check((await side.up(state.buffer)) === "Pelmora", "wrong upload answer");
    },
    async image() {
      state.rgba = new Uint8Array(imageBytes);
      for (let i = 0; i < imageBytes; i++) state.rgba[i] = i % 251;
      state.rid = await side.imageNew(state.rgba);
    },
    async fanOut() {
      const event = "bench-fan-out";
      const listenerCount = 1000;
      let calls = 0;
      let wake = null;
      const handler = () => {
        if (++calls === listenerCount && wake) wake();
      };
      for (let i = 0; i < listenerCount; i += 50) {
        const batch = [];
        for (let j = i; j < Math.min(listenerCount, i + 50); j++) batch.push(side.listen(event, handler));
        await Promise.all(batch);
      }
      let n = 0;
      state.emitOnce = async (overScheme) => {
        calls = 0;
        const delivered = new Promise((resolve) => (wake = resolve));
        await side.emit(event, { n: n++ }, overScheme);
        if (calls < listenerCount) await delivered;
        wake = null;
      };
      await state.emitOnce();
    },
  };
  const done = new Set();
  async function setUp(name) {
    if (!done.has(name)) {
      await setups[name]();
      done.add(name);
    }
  }

  // A part of a transfer: the shortest of `slices` of them.
  const timed = async (action, slices = 1) => {
    let best = Infinity;
    for (let i = 0; i < slices; i++) {
      const start = now();
      await action();
      best = Math.min(best, now() - start);
    }
    return best;
  };

  // Each returns the part's figure: calls per second or milliseconds.
  const benches = {
    async invoke_sequential(ms, slices) {
      await setUp("echo");
      return bestSlice((t) => sequential(side.echo, t), ms, slices, higher);
    },
    async invoke_in_flight(ms, slices) {
      await setUp("echo");
      return bestSlice((t) => inFlight(side.echo, 64, t), ms, slices, higher);
    },
    async window_in_flight(ms, slices) {
      await setUp("windowQuery");
      return bestSlice((t) => inFlight(side.windowQuery, 64, t), ms, slices, higher);
    },
    async message_sequential(ms, slices) {
      await setUp("messageEcho");
      return bestSlice((t) => sequential(side.messageEcho, t), ms, slices, higher);
    },
    async upload_16mib(ms, slices) {
      await setUp("upload");
      return timed(() => side.up(state.buffer), slices);
    },
    async download_16mib(ms, slices) {
      const size = 16 * 1024 * 1024;
      let best = Infinity;
      for (let i = 0; i < slices; i++) {
        // Staged first, untimed: each fetch takes its data out of the store.
        const dataId = await side.stageDown(size);
        let bytes;
        best = Math.min(best, await timed(async () => (bytes = await side.down(dataId))));
        check(bytes instanceof ArrayBuffer && bytes.byteLength === size, "wrong download size");
        check(new Uint8Array(bytes)[size - 1] === 255, "wrong download bytes");
      }
      return best;
    },
    async image_new(ms, slices) {
      await setUp("image");
      return timed(() => side.imageNew(state.rgba), slices);
    },
    async image_rgba(ms, slices) {
      await setUp("image");
      let pixels;
      const took = await timed(async () => (pixels = await side.imageRgba(state.rid)), slices);
      check(pixels.length === imageBytes && pixels[imageBytes - 1] === (imageBytes - 1) % 251, "wrong image pixels");
      return took;
    },
    // Milliseconds per emit, over as many emits as fit in a slice: one takes
    // a few milliseconds, and the page clock may tick in whole ones.
    async emit_1000_listeners(ms, slices, overScheme = false) {
      await setUp("fanOut");
      const slice = async (t) => {
        let emits = 0;
        const start = now();
        let elapsed = 0;
        while (elapsed < t) {
          await state.emitOnce(overScheme);
          emits++;
          elapsed = now() - start;
        }
        return elapsed / emits;
      };
      return bestSlice(slice, ms, slices, lower);
    },
    // The same emit against a baseline whose round trip is the scheme's too.
    emit_1000_listeners_scheme(ms, slices) {
      return benches.emit_1000_listeners(ms, slices, true);
    },
  };

  // --- talking to the driver ------------------------------------------------

  // The policy of /fallback refuses the `ipc` scheme: the client's first call
  // fails over it and every later one goes over the message channel. The
  // driver checks the count of refusals.
  let blocked = 0;
  document.addEventListener("securitypolicyviolation", (event) => {
    if (String(event.blockedURI).startsWith("ipc")) blocked++;
  });

  async function run(task) {
    const bench = benches[task.bench];
    check(bench !== undefined, `no benchmark ${task.bench}`);
    return bench(task.ms, task.slices);
  }

  async function serve() {
    let message = { ready: plan.mode, client: isClient };
    for (;;) {
      const response = await fetch("/next?side=" + plan.side, { method: "POST", body: JSON.stringify(message) });
      const task = await response.json();
      if (task.op === "navigate") {
        location.href = task.to + "?side=" + plan.side;
        return;
      }
      if (task.op === "wait") {
        message = { waited: true };
        continue;
      }
      try {
        message = { value: await run(task), blocked };
      } catch (error) {
        message = { failure: String(error && error.stack ? error.stack : error) };
      }
    }
  }

  window.addEventListener("load", () => {
    if (plan.mode === "startup") fetch("/loaded", { method: "POST", body: JSON.stringify({ at: Date.now() }) });
    else serve();
  });
})();
