// The callback registry and `invoke`: how page code calls host commands and
// how the host's answers and events find their way back to page code.
(function () {
  "use strict";
  const bridge = window.__PELMORA_INTERNALS__;
  const osName = __TEMPLATE_os_name__;
  const protocolScheme = __TEMPLATE_protocol_scheme__;
  const callbacks = new Map();

  function define(name, value) {
    Object.defineProperty(bridge, name, { value });
  }

  // Drawn again while the registry holds it: with many calls in flight a
  // repeated draw would hand one call's answer to another and leave the first
  // waiting for ever. Random values are drawn a buffer at a time, since the
  // draw costs about as much for 64 values as for one and every call takes two.
  const drawn = new Uint32Array(64);
  let next = drawn.length;
  function newCallbackId() {
    for (;;) {
      if (next === drawn.length) {
        window.crypto.getRandomValues(drawn);
        next = 0;
      }
      const id = drawn[next++];
      if (!callbacks.has(id)) {
        return id;
      }
    }
  }

  function convertFileSrc(filePath, protocol = "asset") {
    const path = encodeURIComponent(filePath);
    return osName === "windows" || osName === "android"
      ? `${protocolScheme}://${protocol}.localhost/${path}`
      : `${protocol}://localhost/${path}`;
  }

  function transformCallback(callback, once = false) {
    const id = newCallbackId();
    callbacks.set(id, (data) => {
      if (once) {
        callbacks.delete(id);
      }
      return callback && callback(data);
    });
    return id;
  }

  function unregisterCallback(id) {
    callbacks.delete(id);
  }

  function runCallback(id, data) {
    const callback = callbacks.get(id);
    if (callback) {
      return callback(data);
    }
    console.warn(
      `[Pelmora] No callback with id ${id} was found. This can happen when the page was reloaded ` +
        "while the host was still working on an asynchronous call."
    );
  }

  // Sends made before the bridge's `ipc` exists wait here, in call order.
  const pendingSends = [];
  let pollTimer = null;

  function flushPendingSends() {
    if (bridge.ipc === undefined) {
      return;
    }
    clearInterval(pollTimer);
    pollTimer = null;
    const sends = pendingSends.splice(0, pendingSends.length);
    for (const send of sends) {
      send();
    }
  }

  function dropCall(callback, error) {
    callbacks.delete(callback);
    callbacks.delete(error);
  }

  // A call that cannot even be sent (say, a payload that cannot be written as
  // JSON) rejects at once instead of waiting forever.
  function send(message, reject) {
    // A send never overtakes one that is still waiting.
    if (bridge.ipc !== undefined && pendingSends.length === 0) {
      try {
        bridge.ipc(message);
      } catch (failure) {
        dropCall(message.callback, message.error);
        reject(failure);
      }
      return;
    }
    pendingSends.push(() => send(message, reject));
    if (pollTimer === null) {
      pollTimer = setInterval(flushPendingSends, 50);
    }
  }

  // Two once-callbacks, registered directly: either answer removes both.
  function invoke(cmd, payload = {}, options) {
    return new Promise((resolve, reject) => {
      const callback = newCallbackId();
      callbacks.set(callback, (response) => {
        dropCall(callback, error);
        resolve(response);
      });
      const error = newCallbackId();
      callbacks.set(error, (failure) => {
        dropCall(callback, error);
        reject(failure);
      });
      send({ cmd, callback, error, payload, options }, reject);
    });
  }

  define("convertFileSrc", convertFileSrc);
  define("transformCallback", transformCallback);
  define("unregisterCallback", unregisterCallback);
  define("runCallback", runCallback);
  define("callbacks", callbacks);
  define("invoke", invoke);
})();
