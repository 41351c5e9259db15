// The bench page's script, the same in the client and in the engine baseline.
// Each benchmark has two sides: the client's calls through the page bridge, and
// the baseline's bare requests to its `ipc` scheme handler and message handler.
// Results go to the driver (bench/run.mjs) as JSON POSTs to /report/<name>.
//
// `window.benchPlan` (written into the page by the driver) says what to run:
//   { mode: "startup" }   report the load, nothing more
//   { mode: "ipc", ... }  report the load, run the call benchmarks over the
//                         scheme, then /fallback the post-message one, then
//                         /bulk the transfers, images and events
// (/fallback and /bulk get the same plan with their own mode.)
"use strict";

(function () {
  const plan = window.benchPlan;
  const isClient = window.isPelmora === true;
  const imageSide = 1024;
  const imageBytes = imageSide * imageSide * 4;

  function post(path, value) {
    return fetch(path, { method: "POST", body: JSON.stringify(value === undefined ? null : value) });
  }
  const report = (name, value) => post("/report/" + encodeURIComponent(name), value);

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
    return {
      echo: () => json("/echo", "{}", "application/json"),
      up: (buffer) => json("/up", buffer, "application/octet-stream"),
      stageDown: async () => 0,
      down: async () => (await request("/down", "null", "application/json")).arrayBuffer(),
      imageNew: (rgba) =>
        json("/image-new", JSON.stringify({ rgba, width: imageSide, height: imageSide }, replacer), "application/json"),
      imageRgba: () => json("/image-rgba", '{"rid":1}', "application/json"),
      listen: async (event, handler) => listeners.push(handler) - 1,
      // A round trip through the message handler, then every listener called
      // in the page, as the client's emit script does.
      async emit(event, payload) {
        await messageEcho();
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

  // --- measurements ---------------------------------------------------------

  // Other work on the machine comes in bursts that can halve a figure. Every
  // measurement is therefore split into parts, and a session reports its best
  // part: the fastest chunk of calls, the shortest transfer. Both sides are
  // measured the same way.
  const now = () => performance.now();
  const fastest = (times) => Math.min(...times);

  // One part runs calls for at least `plan.chunkMs` (the clock ticks in whole
  // milliseconds); its rate is calls per second over the time it took.
  async function sequential(call) {
    for (let i = 0; i < 20; i++) check((await call()) === "Pelmora", "wrong echo answer");
    const rates = [];
    for (let part = 0; part < plan.chunks; part++) {
      let calls = 0;
      const start = now();
      let elapsed = 0;
      while (elapsed < plan.chunkMs) {
        await call();
        calls++;
        elapsed = now() - start;
      }
      rates.push((calls * 1000) / elapsed);
    }
    return Math.max(...rates);
  }

  async function inFlight(call, width) {
    await Promise.all(Array.from({ length: width }, () => call()));
    const rates = [];
    for (let part = 0; part < plan.chunks; part++) {
      let calls = 0;
      let stop = false;
      const worker = async () => {
        while (!stop) {
          await call();
          calls++;
        }
      };
      const start = now();
      const timer = setTimeout(() => (stop = true), plan.chunkMs);
      await Promise.all(Array.from({ length: width }, worker));
      clearTimeout(timer);
      rates.push((calls * 1000) / (now() - start));
    }
    return Math.max(...rates);
  }

  async function uploads(repeats) {
    const buffer = new ArrayBuffer(16 * 1024 * 1024);
    new Uint8Array(buffer).fill(7);
    check((await side.up(buffer)) === "Pelmora", "wrong upload answer");
    const times = [];
    for (let i = 0; i < repeats; i++) {
      const start = now();
      await side.up(buffer);
      times.push(now() - start);
    }
    return fastest(times);
  }

  async function downloads(repeats) {
    const size = 16 * 1024 * 1024;
    const times = [];
    for (let i = 0; i <= repeats; i++) {
      const dataId = await side.stageDown(size);
      const start = now();
      const bytes = await side.down(dataId);
      const took = now() - start;
      check(bytes instanceof ArrayBuffer && bytes.byteLength === size, "wrong download size");
      check(new Uint8Array(bytes)[size - 1] === 255, "wrong download bytes");
      if (i > 0) times.push(took); // the first one warms up
    }
    return fastest(times);
  }

  async function images(repeats) {
    const rgba = new Uint8Array(imageBytes);
    for (let i = 0; i < imageBytes; i++) rgba[i] = i % 251;
    const up = [];
    const down = [];
    for (let i = 0; i < repeats; i++) {
      let start = now();
      const rid = await side.imageNew(rgba);
      up.push(now() - start);
      start = now();
      const pixels = await side.imageRgba(rid);
      down.push(now() - start);
      check(pixels.length === imageBytes && pixels[imageBytes - 1] === (imageBytes - 1) % 251, "wrong image pixels");
    }
    return { up: fastest(up), down: fastest(down) };
  }

  async function fanOut(listenerCount, emits) {
    const event = "bench-fan-out";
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
    const emitOnce = async (n) => {
      calls = 0;
      const delivered = new Promise((resolve) => (wake = resolve));
      await side.emit(event, { n });
      if (calls < listenerCount) await delivered;
      wake = null;
    };
    await emitOnce(-1);
    // Five emits per part: one takes a few milliseconds, and the clock ticks in whole ones.
    const times = [];
    for (let n = 0; n < emits; n += 5) {
      const start = now();
      for (let k = 0; k < 5; k++) await emitOnce(n + k);
      times.push((now() - start) / 5);
    }
    return fastest(times);
  }

  // `plan.only`, when given, lists the benchmarks to run.
  const wanted = (key) => !plan.only || plan.only.includes(key);

  // The call benchmarks run first, each in a fresh document, before the bulk
  // transfers leave the engine's heaps large: first the scheme, then the
  // message channel (/fallback), then the rest (/bulk).
  async function runCallSuite() {
    const results = {};
    if (wanted("invoke_sequential")) results.invoke_sequential = await sequential(side.echo);
    if (wanted("invoke_in_flight")) results.invoke_in_flight = await inFlight(side.echo, 64);
    return results;
  }

  async function runBulkSuite() {
    const results = {};
    if (wanted("upload_16mib")) results.upload_16mib = await uploads(plan.transferRepeats);
    if (wanted("download_16mib")) results.download_16mib = await downloads(plan.transferRepeats);
    if (wanted("image_new") || wanted("image_rgba")) {
      const image = await images(plan.imageRepeats);
      results.image_new = image.up;
      results.image_rgba = image.down;
    }
    if (wanted("emit_1000_listeners")) results.emit_1000_listeners = await fanOut(1000, plan.emits);
    return results;
  }

  // --- the two pages --------------------------------------------------------

  async function failed(error) {
    await report("failure", String(error && error.stack ? error.stack : error));
  }

  async function schemePage() {
    // The driver holds this answer until it has read the host's memory figures.
    await post("/loaded", { at: Date.now() });
    if (plan.mode !== "ipc") return;
    try {
      await report("calls", await runCallSuite());
      location.href = "/fallback";
    } catch (error) {
      await failed(error);
    }
  }

  async function bulkPage() {
    try {
      await report("bulk", await runBulkSuite());
    } catch (error) {
      await failed(error);
    }
  }

  async function fallbackPage() {
    // The page's policy refuses connections to the `ipc` scheme: the client's
    // first call fails over the scheme and every later one goes over the
    // message channel. The violations counted prove the first part.
    let blocked = 0;
    document.addEventListener("securitypolicyviolation", (event) => {
      if (String(event.blockedURI).startsWith("ipc")) blocked++;
    });
    try {
      const results = {};
      if (wanted("message_sequential")) {
        results.message_sequential = await sequential(side.messageEcho);
        if (isClient) results.scheme_blocked = blocked;
      }
      await report("fallback", results);
      location.href = "/bulk";
    } catch (error) {
      await failed(error);
    }
  }

  window.addEventListener("load", () => {
    if (plan.mode === "fallback") fallbackPage();
    else if (plan.mode === "bulk") bulkPage();
    else schemePage();
  });
})();
