// The sending function of the call transport: a POST to the `ipc` scheme, and
// the native message channel once that scheme has failed in this document.
//
// The invocation key lives only in this block's scope, never in a property of
// a page object nor in the source text of a function. Every built-in that the
// sending path relies on is captured here, before any page script runs, and the
// objects that carry the key have no prototype, so a page that later replaces
// window.fetch, JSON.stringify or a prototype member cannot observe the key.
"use strict";
{
  const invokeKey = __TEMPLATE_invoke_key__;
  const osName = __TEMPLATE_os_name__;
  const toIpcKey = "__PELMORA_TO_IPC_KEY__";
  const channelFetchCommand = "plugin:__PELMORA_CHANNEL__|fetch";
  const ownHeaders = ["content-type", "pelmora-callback", "pelmora-error", "pelmora-invoke-key"];

  const bridge = window.__PELMORA_INTERNALS__;
  const apply = Reflect.apply;
  const defineProperty = Object.defineProperty;
  const objectKeys = Object.keys;
  const getPrototypeOf = Object.getPrototypeOf;
  const objectPrototype = Object.prototype;
  const fromEntries = Object.fromEntries;
  const isArray = Array.isArray;
  const arrayFrom = Array.from;
  const isArrayBufferView = ArrayBuffer.isView;
  const arrayBufferByteLength = Object.getOwnPropertyDescriptor(ArrayBuffer.prototype, "byteLength").get;
  const Uint8ArrayType = Uint8Array;
  const MapType = Map;
  const stringify = JSON.stringify;
  const encodeComponent = encodeURIComponent;
  const toLowerCase = String.prototype.toLowerCase;
  const arrayIncludes = Array.prototype.includes;
  const fetchRequest = window.fetch;
  const HeadersType = window.Headers;
  const pageConsole = window.console;
  const consoleWarn = pageConsole.warn;
  const ipcChannel = window.ipc;
  const ipcChannelPost = ipcChannel && ipcChannel.postMessage;
  const promiseThen = Promise.prototype.then;
  const parse = JSON.parse;

  // A brand test, not `instanceof`: a page can give any object, a Blob among
  // them, the ArrayBuffer prototype or rig ArrayBuffer's instanceof, and a Blob
  // handed to fetch as the body is one the host process cannot read.
  // Primitives and plain objects, most payloads and their members, are told
  // apart without it: the test throws for them, and a throw costs about a
  // tenth of a whole call.
  function isArrayBuffer(value) {
    if (value === null || typeof value !== "object" || getPrototypeOf(value) === objectPrototype) {
      return false;
    }
    try {
      apply(arrayBufferByteLength, value, []);
      return true;
    } catch {
      return false;
    }
  }

  // Once set, every later call of this document uses the message channel.
  let customProtocolBlocked = false;

  // Only ever sees page data: the key is never part of a value given to it.
  function convert(key, value) {
    if (value === null || typeof value !== "object") {
      return value;
    }
    if (value instanceof MapType) {
      return fromEntries(value);
    }
    if (value instanceof Uint8ArrayType) {
      return arrayFrom(value);
    }
    if (isArrayBuffer(value)) {
      return arrayFrom(new Uint8ArrayType(value));
    }
    if (typeof value[toIpcKey] === "function") {
      return value[toIpcKey]();
    }
    return value;
  }

  function requestFor(call) {
    const payload = call.payload;
    let body;
    let contentType;
    if (isArrayBufferView(payload) || isArray(payload) || isArrayBuffer(payload)) {
      body = payload;
      contentType = "application/octet-stream";
    } else {
      body = stringify(payload, convert);
      contentType = "application/json";
    }
    const headers = { __proto__: null };
    const extraHeaders = call.options && call.options.headers;
    if (extraHeaders) {
      const names = objectKeys(extraHeaders);
      for (let i = 0; i < names.length; i++) {
        const name = names[i];
        if (!apply(arrayIncludes, ownHeaders, [apply(toLowerCase, name, [])])) {
          headers[name] = extraHeaders[name];
        }
      }
      // A header that fetch refuses (a newline in a value, a space in a name)
      // would make the fetch fail as if the scheme were blocked. Such a call
      // goes over the message channel alone, where the host refuses it with
      // its own message; the document keeps the scheme.
      if (HeadersType !== undefined) {
        try {
          new HeadersType(headers);
        } catch {
          return null;
        }
      }
    }
    headers["Content-Type"] = contentType;
    headers["Pelmora-Callback"] = "" + call.callback;
    headers["Pelmora-Error"] = "" + call.error;
    headers["Pelmora-Invoke-Key"] = invokeKey;
    return {
      url: "ipc://localhost/" + encodeComponent(call.cmd),
      init: { __proto__: null, method: "POST", body, headers },
    };
  }

  // The media type before any parameters; the host sends it bare.
  function mediaType(contentType) {
    if (contentType === "application/json") {
      return contentType;
    }
    if (contentType === null || contentType === undefined) {
      return "";
    }
    return contentType.split(",")[0].split(";")[0].trim().toLowerCase();
  }

  async function sendOverScheme(call, request) {
    let id;
    let data;
    let carried;
    try {
      const response = await fetchRequest(request.url, request.init);
      id = response.headers.get("Pelmora-Response") === "ok" ? call.callback : call.error;
      carried = response.headers.get("Pelmora-Delivery") !== null;
      const type = mediaType(response.headers.get("Content-Type"));
      if (type === "application/json") {
        data = await response.json();
      } else if (type === "text/plain") {
        data = await response.text();
      } else {
        data = await response.arrayBuffer();
      }
    } catch (error) {
      apply(consoleWarn, pageConsole, [
        "[Pelmora] The ipc custom protocol failed; this document uses the postMessage interface from now on.",
        error,
      ]);
      customProtocolBlocked = true;
      sendOverChannel(call);
      return;
    }
    if (carried) {
      runCarried(id, data);
    } else {
      bridge.runCallback(id, data);
    }
  }

  // An answer that carries deliveries to this page's listeners:
  // [answer, event, payload, listener id runs, sequence, after]. The listeners
  // run first, in the delivery's turn, then the answer.
  function runCarried(id, carried) {
    const dispatch = window.__internal_unstable_listeners_function_id__;
    const answer = () => bridge.runCallback(id, carried[0]);
    if (dispatch) {
      dispatch({ event: carried[1], payload: carried[2] }, carried[3], carried[4], carried[5], answer);
    } else {
      answer();
    }
  }

  // The message text is put together piece by piece so that the key joins it
  // only as a string, after every page value has been written.
  function sendOverChannel(call) {
    const options = { ...call.options, customProtocolIpcBlocked: customProtocolBlocked };
    let members = "";
    function add(name, value) {
      const json = stringify(value, convert);
      if (json !== undefined) {
        members += (members === "" ? "" : ",") + stringify(name) + ":" + json;
      }
    }
    add("cmd", call.cmd);
    add("callback", call.callback);
    add("error", call.error);
    add("options", options);
    add("payload", call.payload);
    members += (members === "" ? "" : ",") + '"invokeKey":' + stringify(invokeKey);
    const text = "{" + members + "}";
    const reply = ipcChannelPost ? apply(ipcChannelPost, ipcChannel, [text]) : window.ipc.postMessage(text);
    awaitReply(call, reply);
  }

  // Where the host answers a message directly, the answer is the value of the
  // promise that postMessage returned: `[true, data]` or `[false, message]`,
  // as text. Any other value means the answer comes as an evaluated
  // runCallback instead.
  // An answer that carries deliveries to this page's listeners has them after
  // its value, `[true, answer, event, payload, ids, sequence, after]`, and
  // runs as a carried scheme answer does: the listeners first, then the answer.
  function awaitReply(call, reply) {
    if (reply === null || typeof reply !== "object") {
      return;
    }
    try {
      apply(promiseThen, reply, [
        (text) => {
          if (typeof text === "string") {
            const answer = parse(text);
            const id = answer[0] ? call.callback : call.error;
            if (answer.length > 2) {
              runCarried(id, [answer[1], answer[2], answer[3], answer[4], answer[5], answer[6]]);
            } else {
              bridge.runCallback(id, answer[1]);
            }
          }
        },
        () => {},
      ]);
    } catch {
      // Not a promise: nothing will come through it.
    }
  }

  function postMessage(message) {
    const call = {
      cmd: message.cmd,
      callback: message.callback,
      error: message.error,
      payload: message.payload,
      options: message.options,
    };
    // On Android only the channel-fetch command travels over the scheme.
    if (!customProtocolBlocked && (osName !== "android" || call.cmd === channelFetchCommand)) {
      // Built before sending, so that a payload that cannot be written fails
      // the caller at once.
      const request = requestFor(call);
      if (request === null) {
        sendOverChannel(call);
      } else {
        sendOverScheme(call, request);
      }
    } else {
      sendOverChannel(call);
    }
  }

  defineProperty(bridge, "postMessage", { value: postMessage });
}
