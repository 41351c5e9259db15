"use strict";
(() => {
  var __knownSymbol = (name, symbol) => (symbol = Symbol[name]) ? symbol : /* @__PURE__ */ Symbol.for("Symbol." + name);
  var __typeError = (msg) => {
    throw TypeError(msg);
  };
  var __using = (stack, value, async) => {
    if (value != null) {
      if (typeof value !== "object" && typeof value !== "function") __typeError("Object expected");
      var dispose, inner;
      if (async) dispose = value[__knownSymbol("asyncDispose")];
      if (dispose === void 0) {
        dispose = value[__knownSymbol("dispose")];
        if (async) inner = dispose;
      }
      if (typeof dispose !== "function") __typeError("Object not disposable");
      if (inner) dispose = function() {
        try {
          inner.call(this);
        } catch (e) {
          return Promise.reject(e);
        }
      };
      stack.push([async, dispose, value]);
    } else if (async) {
      stack.push([async]);
    }
    return value;
  };
  var __callDispose = (stack, error, hasError) => {
    var E = typeof SuppressedError === "function" ? SuppressedError : function(e, s, m, _) {
      return _ = Error(m), _.name = "SuppressedError", _.error = e, _.suppressed = s, _;
    };
    var fail = (e) => error = hasError ? new E(e, error, "An error was suppressed during disposal") : (hasError = true, e);
    var next = (it) => {
      while (it = stack.pop()) {
        try {
          var result = it[1] && it[1].call(it[2]);
          if (it[0]) return Promise.resolve(result).then(next, (e) => (fail(e), next()));
        } catch (e) {
          fail(e);
        }
      }
      if (hasError) throw error;
    };
    return next();
  };

  // client/dist/internal/bridge.js
  function findBridge() {
    const globals = globalThis;
    if (globals.isPelmora !== true)
      return void 0;
    const bridge = globals.__PELMORA_INTERNALS__;
    return bridge !== void 0 && typeof bridge.invoke === "function" ? bridge : void 0;
  }

  // client/dist/core/errors.js
  var PelmoraError = class extends Error {
    /** The command string that failed, such as `plugin:window|title`. */
    command;
    /** The failure value as the host sent it (a string for every failure of this host). */
    value;
    constructor(command, value) {
      super(typeof value === "string" ? value : JSON.stringify(value));
      this.name = "PelmoraError";
      this.command = command;
      this.value = value;
    }
  };
  var NotInPelmoraError = class extends Error {
    /** The command that could not be sent. */
    command;
    constructor(command) {
      super(`not running inside the Pelmora desktop client, so "${command}" cannot be called (check isPelmora() before calling host commands)`);
      this.name = "NotInPelmoraError";
      this.command = command;
    }
  };

  // client/dist/core/invoke.js
  function isPelmora() {
    return findBridge() !== void 0;
  }
  function requireBridge(command) {
    const bridge = findBridge();
    if (bridge === void 0)
      throw new NotInPelmoraError(command);
    return bridge;
  }
  async function invoke(command, args, options) {
    const bridge = requireBridge(command);
    try {
      return await bridge.invoke(command, args ?? {}, options);
    } catch (failure) {
      if (failure instanceof Error)
        throw failure;
      throw new PelmoraError(command, failure);
    }
  }

  // client/dist/internal/dispose.js
  var disposeSymbol = Symbol.dispose ?? /* @__PURE__ */ Symbol.for("Symbol.dispose");
  var asyncDisposeSymbol = Symbol.asyncDispose ?? /* @__PURE__ */ Symbol.for("Symbol.asyncDispose");

  // client/dist/core/channel.js
  var channelPrefix = "__CHANNEL__:";
  var Channel = class {
    /** Called with each message, in order. */
    onmessage;
    /** Called once after the last message, when the host has ended the channel. */
    onend;
    #bridge;
    #callbackId;
    #next = 0;
    #held = /* @__PURE__ */ new Map();
    #count;
    #open = true;
    /** Opens a channel; outside the client it stays unregistered and any call that carries it rejects. */
    constructor(onmessage) {
      this.onmessage = onmessage ?? (() => void 0);
      this.onend = void 0;
      this.#bridge = findBridge();
      this.#callbackId = this.#bridge?.transformCallback((delivery) => this.#receive(delivery));
    }
    /** The page callback id that carries the messages. */
    get id() {
      if (this.#callbackId === void 0)
        throw new NotInPelmoraError("a channel");
      return this.#callbackId;
    }
    /** Whether the channel still takes messages (not ended, not closed). */
    get isOpen() {
      return this.#open && this.#callbackId !== void 0;
    }
    /** The channel as a command argument: `__CHANNEL__:` and the callback id. */
    toJSON() {
      return channelPrefix + this.id;
    }
    /** Stops listening: later messages are dropped and the page callback is unregistered. */
    close() {
      if (!this.#open)
        return;
      this.#open = false;
      this.#held.clear();
      if (this.#callbackId !== void 0)
        this.#bridge?.unregisterCallback(this.#callbackId);
    }
    /** The same as {@link Channel.close}, for `using` declarations. */
    [disposeSymbol]() {
      this.close();
    }
    #receive(delivery) {
      if (!this.#open)
        return;
      if ("end" in delivery) {
        this.#count = delivery.index;
      } else if (delivery.index >= this.#next) {
        this.#held.set(delivery.index, delivery.message);
      }
      while (this.#open && this.#held.has(this.#next)) {
        const message = this.#held.get(this.#next);
        this.#held.delete(this.#next);
        this.#next += 1;
        this.onmessage(message);
      }
      if (this.#open && this.#count !== void 0 && this.#next >= this.#count) {
        this.close();
        this.onend?.();
      }
    }
  };

  // client/dist/core/resource.js
  var Resource = class {
    /** The resource id in the host's table. */
    rid;
    #closing;
    constructor(rid) {
      this.rid = rid;
    }
    /** Removes the resource from the host's table. Closing twice closes once. */
    close() {
      this.#closing ??= invoke("plugin:resources|close", { rid: this.rid }).then(() => void 0);
      return this.#closing;
    }
    /**
     * Starts {@link Resource.close} without waiting, for `using` declarations; a
     * failure surfaces as an unhandled rejection.
     */
    [disposeSymbol]() {
      void this.close();
    }
    /** The same as {@link Resource.close}, for `await using` declarations. */
    [asyncDisposeSymbol]() {
      return this.close();
    }
  };

  // client/dist/app.js
  function getName() {
    return invoke("plugin:app|name");
  }
  function getVersion() {
    return invoke("plugin:app|version");
  }
  function getPelmoraVersion() {
    return invoke("plugin:app|pelmora_version");
  }
  function getIdentifier() {
    return invoke("plugin:app|identifier");
  }

  // client/dist/event/listen.js
  async function listenFor(event, target, handler, once2) {
    const bridge = requireBridge("plugin:event|listen");
    let stopped = false;
    let delivered = false;
    const stop = async (eventId2) => {
      if (stopped)
        return;
      stopped = true;
      bridge.unregisterCallback(handlerId);
      await invoke("plugin:event|unlisten", { event, eventId: eventId2 });
    };
    const handlerId = bridge.transformCallback((message) => {
      if (stopped || once2 && delivered)
        return;
      delivered = true;
      if (once2)
        void stop(message.id);
      handler(message);
    });
    let eventId;
    try {
      eventId = await invoke("plugin:event|listen", { event, target, handler: handlerId });
    } catch (failure) {
      bridge.unregisterCallback(handlerId);
      throw failure;
    }
    return () => stop(eventId);
  }
  async function listenAll(registrations) {
    const made = [];
    try {
      for (const register of registrations)
        made.push(await register());
    } catch (failure) {
      await Promise.allSettled(made.map((unlisten) => unlisten()));
      throw failure;
    }
    return async () => {
      await Promise.all(made.map((unlisten) => unlisten()));
    };
  }

  // client/dist/event/targets.js
  var Targets = {
    any: { kind: "Any" },
    app: { kind: "App" },
    anyLabel: (label) => ({ kind: "AnyLabel", label }),
    window: (label) => ({ kind: "Window", label }),
    webview: (label) => ({ kind: "Webview", label }),
    webviewWindow: (label) => ({ kind: "WebviewWindow", label })
  };

  // client/dist/event.js
  function listen(event, handler, options) {
    return listenFor(event, options?.target ?? Targets.any, handler, false);
  }
  function once(event, handler, options) {
    return listenFor(event, options?.target ?? Targets.any, handler, true);
  }
  async function emit(event, ...payload) {
    await invoke("plugin:event|emit", payloadArgs({ event }, payload));
  }
  function payloadArgs(args, payload) {
    return payload.length === 0 || payload[0] === void 0 ? args : { ...args, payload: payload[0] };
  }

  // client/dist/image/rgba.js
  function rgbaBytes(rgba) {
    if (rgba instanceof Uint8Array)
      return rgba;
    if (rgba instanceof Uint8ClampedArray)
      return new Uint8Array(rgba.buffer, rgba.byteOffset, rgba.byteLength);
    if (rgba instanceof ArrayBuffer)
      return new Uint8Array(rgba);
    return Uint8Array.from(rgba);
  }
  function rgbaArgument(data) {
    return { rgba: rgbaBytes(data.rgba), width: data.width, height: data.height };
  }

  // client/dist/image/rgba_image.js
  var RgbaImage = class _RgbaImage extends Resource {
    constructor(rid) {
      super(rid);
    }
    /**
     * A new image from pixels. The byte count is not checked here nor by the
     * host; an image whose bytes do not fill `width` × `height` × 4 fails where
     * it is used.
     */
    static async create(data) {
      return new _RgbaImage(await invoke("plugin:image|new", rgbaArgument(data)));
    }
    /** A new image from a canvas's `ImageData` (or anything of its shape). */
    static fromImageData(imageData) {
      return _RgbaImage.create({ rgba: imageData.data, width: imageData.width, height: imageData.height });
    }
    /** The image's pixels. */
    async rgba() {
      return Uint8Array.from(await invoke("plugin:image|rgba", { rid: this.rid }));
    }
    size() {
      return invoke("plugin:image|size", { rid: this.rid });
    }
  };
  function imageArgument(image) {
    return image instanceof RgbaImage ? image.rid : rgbaArgument(image);
  }

  // client/dist/menu/entry.js
  var MenuEntry = class extends Resource {
    /** The menu id: the one given at creation, or one the host generated. */
    id;
    constructor(rid, id) {
      super(rid);
      this.id = id;
    }
    /** A menu command on this entry, named by `rid` and `kind`. @internal */
    ask(command, args) {
      return invoke(command, { rid: this.rid, kind: this.kind, ...args });
    }
    /** A menu command that answers nothing. @internal */
    async act(command, args) {
      await this.ask(command, args);
    }
  };

  // client/dist/menu/describe.js
  function given(fields) {
    return Object.fromEntries(Object.entries(fields).filter(([, value]) => value !== void 0 && value !== null));
  }
  function iconArgument(icon) {
    return typeof icon === "string" ? icon : imageArgument(icon);
  }
  function aboutArgument(record) {
    const { icon, ...fields } = record;
    return given({ ...fields, icon: icon === void 0 ? void 0 : imageArgument(icon) });
  }
  function predefinedArgument(item) {
    if (typeof item === "string")
      return item;
    return { About: item.About === null ? null : aboutArgument(item.About) };
  }
  function handlerFor(action, channels) {
    if (action === void 0)
      return void 0;
    const channel = new Channel(action);
    channels.push(channel);
    return channel.toJSON();
  }
  function describe(description, channels) {
    if (description instanceof MenuEntry)
      return [description.rid, description.kind];
    if ("item" in description && description.item != null) {
      return given({ item: predefinedArgument(description.item), text: description.text });
    }
    const d = description;
    const common = { text: d.text, id: d.id, enabled: d.enabled };
    if (d.checked != null) {
      return given({ ...common, checked: d.checked, accelerator: d.accelerator, handler: handlerFor(d.action, channels) });
    }
    if (d.items != null) {
      return given({
        ...common,
        items: describeItems(d.items, channels),
        icon: d.icon == null ? void 0 : iconArgument(d.icon)
      });
    }
    const icon = d.icon == null ? void 0 : iconArgument(d.icon);
    return given({ ...common, icon, accelerator: d.accelerator, handler: handlerFor(d.action, channels) });
  }
  function describeItems(items, channels) {
    return items.map((item) => describe(item, channels));
  }
  async function withItems(items, send) {
    const channels = [];
    try {
      return await send(describeItems(items, channels));
    } catch (failure) {
      for (const channel of channels)
        channel.close();
      throw failure;
    }
  }

  // client/dist/menu/create.js
  var reportingKinds = /* @__PURE__ */ new Set(["MenuItem", "Check", "Icon"]);
  async function createEntry(kind, options, action) {
    requireBridge("plugin:menu|new");
    const own = new Channel(action);
    const channels = [];
    try {
      const wire = {};
      for (const [key, value] of Object.entries(options)) {
        if (value === void 0 || value === null)
          continue;
        if (key === "items")
          wire[key] = describeItems(value, channels);
        else if (key === "icon")
          wire[key] = iconArgument(value);
        else if (key === "item")
          wire[key] = predefinedArgument(value);
        else
          wire[key] = value;
      }
      const created = await invoke("plugin:menu|new", { kind, options: wire, handler: own.toJSON() });
      if (!reportingKinds.has(kind))
        own.close();
      return created;
    } catch (failure) {
      own.close();
      for (const channel of channels)
        channel.close();
      throw failure;
    }
  }

  // client/dist/menu/leaves.js
  var PredefinedMenuItem = class _PredefinedMenuItem extends MenuEntry {
    kind = "Predefined";
    static async create(options) {
      const [rid, id] = await createEntry("Predefined", options);
      return new _PredefinedMenuItem(rid, id);
    }
    /** The label; a separator's is empty. */
    text() {
      return this.ask("plugin:menu|text");
    }
    setText(text) {
      return this.act("plugin:menu|set_text", { text });
    }
  };
  var MenuItem = class _MenuItem extends MenuEntry {
    kind = "MenuItem";
    static async create(options) {
      const { action, ...rest } = options;
      const [rid, id] = await createEntry("MenuItem", rest, action);
      return new _MenuItem(rid, id);
    }
    text() {
      return this.ask("plugin:menu|text");
    }
    /** A single `&` is dropped, `&&` shows one `&`. */
    setText(text) {
      return this.act("plugin:menu|set_text", { text });
    }
    isEnabled() {
      return this.ask("plugin:menu|is_enabled");
    }
    setEnabled(enabled) {
      return this.act("plugin:menu|set_enabled", { enabled });
    }
    /** A shortcut such as `CmdOrCtrl+O`, or null for none. */
    setAccelerator(accelerator) {
      return this.act("plugin:menu|set_accelerator", { accelerator });
    }
  };
  var CheckMenuItem = class _CheckMenuItem extends MenuItem {
    kind = "Check";
    static async create(options) {
      const { action, ...rest } = options;
      const [rid, id] = await createEntry("Check", rest, action);
      return new _CheckMenuItem(rid, id);
    }
    isChecked() {
      return this.ask("plugin:menu|is_checked");
    }
    setChecked(checked) {
      return this.act("plugin:menu|set_checked", { checked });
    }
  };
  var IconMenuItem = class _IconMenuItem extends MenuItem {
    kind = "Icon";
    static async create(options) {
      const { action, ...rest } = options;
      const [rid, id] = await createEntry("Icon", rest, action);
      return new _IconMenuItem(rid, id);
    }
    /** A native icon, an image or pixels; null removes the icon. */
    setIcon(icon) {
      return this.act("plugin:menu|set_icon", { icon: icon === null ? null : iconArgument(icon) });
    }
  };

  // client/dist/menu/reference.js
  function entryFromReference([rid, id, kind]) {
    switch (kind) {
      case "Menu":
        return new Menu(rid, id);
      case "Submenu":
        return new Submenu(rid, id);
      case "MenuItem":
        return new MenuItem(rid, id);
      case "Check":
        return new CheckMenuItem(rid, id);
      case "Icon":
        return new IconMenuItem(rid, id);
      case "Predefined":
        return new PredefinedMenuItem(rid, id);
    }
  }

  // client/dist/menu/holders.js
  function labelOf(window) {
    return typeof window === "string" ? window : window.label;
  }
  function list(items) {
    return Array.isArray(items) ? items : [items];
  }
  var ItemHolder = class extends MenuEntry {
    #add(command, items, extra) {
      requireBridge(command);
      return withItems(list(items), (described) => this.act(command, { items: described, ...extra }));
    }
    /** Adds items at the end: descriptions become new items, item objects are added as they are. */
    append(items) {
      return this.#add("plugin:menu|append", items);
    }
    /** Adds items at the start, in the order given. */
    prepend(items) {
      return this.#add("plugin:menu|prepend", items);
    }
    /** Adds items from `position` on (past the end means at the end). */
    insert(items, position) {
      return this.#add("plugin:menu|insert", items, { position });
    }
    /** Takes `item` out; fails when this menu does not hold it. */
    remove(item) {
      return this.act("plugin:menu|remove", { item: [item.rid, item.kind] });
    }
    /** Takes out the item at `position` and answers it, or null when there is none. */
    async removeAt(position) {
      const reference = await this.ask("plugin:menu|remove_at", { position });
      return reference === null ? null : entryFromReference(reference);
    }
    /** The items, in menu order, each as a new object. */
    async items() {
      const references = await this.ask("plugin:menu|items");
      return references.map((reference) => entryFromReference(reference));
    }
    /** The direct item with this menu id, or null. */
    async get(id) {
      const reference = await this.ask("plugin:menu|get", { id });
      return reference === null ? null : entryFromReference(reference);
    }
    /** Shows this menu as a context menu. */
    popup(options) {
      const args = {};
      if (options?.at !== void 0)
        args["at"] = options.at;
      if (options?.window !== void 0)
        args["window"] = labelOf(options.window);
      return this.act("plugin:menu|popup", args);
    }
  };
  var Menu = class _Menu extends ItemHolder {
    kind = "Menu";
    /** A new menu, built from plain descriptions. */
    static async create(options) {
      const [rid, id] = await createEntry("Menu", options ?? {});
      return new _Menu(rid, id);
    }
    /** A new copy of the standard application menu (application, File, Edit, View, Window, Help). */
    static async default() {
      const [rid, id] = await invoke("plugin:menu|create_default");
      return new _Menu(rid, id);
    }
    /** Makes this the application menu of every window without one of its own; answers the menu it replaces. */
    async setAsAppMenu() {
      const replaced = await invoke("plugin:menu|set_as_app_menu", { rid: this.rid });
      return replaced === null ? null : new _Menu(replaced[0], replaced[1]);
    }
    /** Makes this the menu bar of one window (the page's own when left out); answers the menu it replaces. */
    async setAsWindowMenu(window) {
      const args = window === void 0 ? { rid: this.rid } : { rid: this.rid, window: labelOf(window) };
      const replaced = await invoke("plugin:menu|set_as_window_menu", args);
      return replaced === null ? null : new _Menu(replaced[0], replaced[1]);
    }
  };
  var Submenu = class _Submenu extends ItemHolder {
    kind = "Submenu";
    static async create(options) {
      const [rid, id] = await createEntry("Submenu", options);
      return new _Submenu(rid, id);
    }
    text() {
      return this.ask("plugin:menu|text");
    }
    setText(text) {
      return this.act("plugin:menu|set_text", { text });
    }
    isEnabled() {
      return this.ask("plugin:menu|is_enabled");
    }
    setEnabled(enabled) {
      return this.act("plugin:menu|set_enabled", { enabled });
    }
    /** A native icon, an image or pixels; null removes the icon. */
    setIcon(icon) {
      return this.act("plugin:menu|set_icon", { icon: icon === null ? null : iconArgument(icon) });
    }
    /** Registers this submenu as the application's window menu (Linux desktops add nothing to it). */
    async setAsWindowsMenu() {
      await invoke("plugin:menu|set_as_windows_menu_for_nsapp", { rid: this.rid });
    }
    /** Registers this submenu as the application's help menu (Linux desktops add nothing to it). */
    async setAsHelpMenu() {
      await invoke("plugin:menu|set_as_help_menu_for_nsapp", { rid: this.rid });
    }
  };

  // client/dist/path.js
  var BaseDirectory = {
    Audio: 1,
    Cache: 2,
    Config: 3,
    Data: 4,
    LocalData: 5,
    Document: 6,
    Download: 7,
    Picture: 8,
    Public: 9,
    Video: 10,
    Resource: 11,
    Temp: 12,
    AppConfig: 13,
    AppData: 14,
    AppLocalData: 15,
    AppCache: 16,
    AppLog: 17,
    Desktop: 18,
    Executable: 19,
    Font: 20,
    Home: 21,
    Runtime: 22,
    Template: 23
  };
  function resolveDirectory(directory, path) {
    return invoke("plugin:path|resolve_directory", path === void 0 ? { directory } : { directory, path });
  }
  function join(...paths) {
    return invoke("plugin:path|join", { paths });
  }

  // client/dist/resources.js
  async function closeResource(rid) {
    await invoke("plugin:resources|close", { rid });
  }

  // client/dist/webview.js
  var Webview = class {
    /** The web view's label (`main` for the client's). */
    label;
    /** The label of the window that holds it. */
    windowLabel;
    constructor(label, windowLabel) {
      this.label = label;
      this.windowLabel = windowLabel;
    }
    /** Top-left corner of the web view inside its window, physical pixels. */
    position() {
      return invoke("plugin:webview|webview_position", { label: this.label });
    }
    /** Size of the web view, physical pixels. */
    size() {
      return invoke("plugin:webview|webview_size", { label: this.label });
    }
  };
  async function getAllWebviews() {
    const entries = await invoke("plugin:webview|get_all_webviews");
    return entries.map((entry) => new Webview(entry.label, entry.window_label));
  }

  // client/dist/window/app_window.js
  var AppWindow = class {
    /** The window's label (`main` for the client's window). */
    label;
    constructor(label) {
      this.label = label;
    }
    #ask(command) {
      return invoke(command, { label: this.label });
    }
    /** Size of the content area (without frame and menu bar), physical pixels. */
    innerSize() {
      return this.#ask("plugin:window|inner_size");
    }
    /** Size of the whole window with its frame, physical pixels. */
    outerSize() {
      return this.#ask("plugin:window|outer_size");
    }
    /** Top-left corner of the content area on the desktop, physical pixels. */
    innerPosition() {
      return this.#ask("plugin:window|inner_position");
    }
    /** Top-left corner of the window with its frame on the desktop, physical pixels. */
    outerPosition() {
      return this.#ask("plugin:window|outer_position");
    }
    /** Physical pixels per logical pixel. */
    scaleFactor() {
      return this.#ask("plugin:window|scale_factor");
    }
    title() {
      return this.#ask("plugin:window|title");
    }
    theme() {
      return this.#ask("plugin:window|theme");
    }
    /** The display that holds the window, or null when none can be told. */
    currentMonitor() {
      return this.#ask("plugin:window|current_monitor");
    }
    isFullscreen() {
      return this.#ask("plugin:window|is_fullscreen");
    }
    isMinimized() {
      return this.#ask("plugin:window|is_minimized");
    }
    isMaximized() {
      return this.#ask("plugin:window|is_maximized");
    }
    isFocused() {
      return this.#ask("plugin:window|is_focused");
    }
    isDecorated() {
      return this.#ask("plugin:window|is_decorated");
    }
    isResizable() {
      return this.#ask("plugin:window|is_resizable");
    }
    isMaximizable() {
      return this.#ask("plugin:window|is_maximizable");
    }
    isMinimizable() {
      return this.#ask("plugin:window|is_minimizable");
    }
    isClosable() {
      return this.#ask("plugin:window|is_closable");
    }
    isVisible() {
      return this.#ask("plugin:window|is_visible");
    }
    isEnabled() {
      return this.#ask("plugin:window|is_enabled");
    }
    isAlwaysOnTop() {
      return this.#ask("plugin:window|is_always_on_top");
    }
    /**
     * Maximizes the window, or restores it when it is maximized, as a double
     * click on a drag region does. Does nothing (and still resolves) when the
     * window is not resizable or not maximizable.
     */
    async toggleMaximize() {
      await this.#ask("plugin:window|internal_toggle_maximize");
    }
    /** Listens for `event` as this window: the window's own events and emissions to it. */
    listen(event, handler) {
      return listenFor(event, Targets.window(this.label), handler, false);
    }
    /** The next delivery of `event` to this window only. */
    once(event, handler) {
      return listenFor(event, Targets.window(this.label), handler, true);
    }
    #on(event, handler) {
      return listenFor(event, Targets.window(this.label), (m) => handler(m.payload), false);
    }
    /** The content area's new size after each resize, physical pixels. */
    onResized(handler) {
      return this.#on("pelmora://resize", handler);
    }
    /** The window's new position after each move, physical pixels. */
    onMoved(handler) {
      return this.#on("pelmora://move", handler);
    }
    /**
     * Hears the close requests of this window (its close button, Ctrl+W, Close
     * Window in the menu).
     *
     * The host keeps a window open while any page listens for its close requests
     * as that window, which this helper does by default. The hosted app cannot
     * close a window by command, so such a window stays open until the listener
     * is removed (the next request then closes it) or the user quits. With
     * `keepOpen: false` the helper listens with target `Any` instead: it hears
     * the close requests of every window, and they close.
     */
    onCloseRequested(handler, options) {
      const target = options?.keepOpen === false ? Targets.any : Targets.window(this.label);
      return listenFor("pelmora://close-requested", target, () => handler(), false);
    }
    /** The window was destroyed. */
    onDestroyed(handler) {
      return this.#on("pelmora://destroyed", () => handler());
    }
    /** True when the window gains the focus, false when it loses it. */
    onFocusChanged(handler) {
      return listenAll([
        () => this.#on("pelmora://focus", () => handler(true)),
        () => this.#on("pelmora://blur", () => handler(false))
      ]);
    }
    onScaleChanged(handler) {
      return this.#on("pelmora://scale-change", handler);
    }
    /** The theme the window follows changed. */
    onThemeChanged(handler) {
      return this.#on("pelmora://theme-changed", handler);
    }
    /** Files dragged from other programs: enter, over, drop, leave. */
    onDragDrop(handler) {
      return listenAll([
        () => this.#on("pelmora://drag-enter", (p) => handler({ type: "enter", paths: p.paths, position: p.position })),
        () => this.#on("pelmora://drag-over", (p) => handler({ type: "over", position: p.position })),
        () => this.#on("pelmora://drag-drop", (p) => handler({ type: "drop", paths: p.paths, position: p.position })),
        () => this.#on("pelmora://drag-leave", () => handler({ type: "leave" }))
      ]);
    }
  };

  // client/dist/window/queries.js
  function getCurrentWindow() {
    return new AppWindow(findBridge()?.metadata?.currentWindow.label ?? "");
  }
  function primaryMonitor() {
    return invoke("plugin:window|primary_monitor");
  }

  // examples/src/demo.ts
  var status = document.getElementById("status");
  var facts = document.getElementById("facts");
  function show(name, value, isError = false) {
    const dt = document.createElement("dt");
    const dd = document.createElement("dd");
    dt.textContent = name;
    dd.textContent = typeof value === "string" ? value : JSON.stringify(value);
    if (isError) dd.className = "error";
    facts.append(dt, dd);
    return dd;
  }
  async function ask(name, question) {
    try {
      show(name, await question());
    } catch (error) {
      show(name, error instanceof Error ? `${error.name}: ${error.message}` : String(error), true);
    }
  }
  function square(size) {
    const pixels = new Uint8Array(size * size * 4);
    for (let i = 0; i < pixels.length; i += 4) pixels.set([42, 157, 143, 255], i);
    return pixels;
  }
  async function buildMenu(greet) {
    const icon = await RgbaImage.create({ rgba: square(16), width: 16, height: 16 });
    const menu = await Menu.create({
      items: [
        {
          text: "&Demo",
          items: [
            { text: "Say Hello", accelerator: "CmdOrCtrl+Shift+H", action: greet },
            { text: "Toggle Maximize", icon, action: () => void getCurrentWindow().toggleMaximize() },
            { text: "Compact Facts", checked: false, action: () => facts.classList.toggle("compact") },
            { item: "Separator" },
            { item: { About: { name: "Pelmora demo", version: "1.0" } } }
          ]
        },
        { text: "&Edit", items: [{ item: "Copy" }, { item: "Paste" }, { item: "SelectAll" }] }
      ]
    });
    await menu.setAsWindowMenu(getCurrentWindow());
    const [demo] = await menu.items();
    const entries = demo !== void 0 && demo.kind === "Submenu" ? await demo.items() : [];
    show("menu", `Demo menu with ${entries.length} items (try Ctrl+Shift+H)`);
    for (const entry of entries) await entry.close();
    await closeResource(icon.rid);
  }
  async function main() {
    var _stack = [];
    try {
      if (!isPelmora()) {
        status.textContent = "Running in an ordinary browser";
        return;
      }
      status.textContent = "Running inside Pelmora";
      status.classList.add("ok");
      const win = getCurrentWindow();
      show("window label", win.label);
      await ask("app", async () => `${await getName()} ${await getVersion()} (shell ${await getPelmoraVersion()})`);
      await ask("identifier", getIdentifier);
      const size = show("inner size", await win.innerSize());
      await win.onResized((next) => size.textContent = JSON.stringify(next));
      await ask("primary monitor", async () => (await primaryMonitor())?.name ?? "unnamed");
      await ask("web views", async () => (await getAllWebviews()).map((w) => `${w.windowLabel}/${w.label}`));
      await ask("app data file", () => resolveDirectory(BaseDirectory.AppData, "db/main.sqlite"));
      await ask("join a, b/, ../c", () => join("a", "b/", "../c"));
      const greetings = show("greetings", 0);
      await listen("demo:greeting", ({ payload }) => greetings.textContent = `${payload.count} from ${payload.from}`);
      let count = 0;
      const greet = () => void emit("demo:greeting", { from: "the menu", count: ++count });
      await once("demo:greeting", () => show("first greeting", "arrived"));
      await buildMenu(greet);
      const channel = __using(_stack, new Channel());
      show("a channel argument", channel.toJSON().replace(/\d+$/, "\u2026"));
      try {
        await invoke("plugin:window|set_title", { value: "renamed" });
      } catch (error) {
        if (error instanceof PelmoraError) show("set title (refused by policy)", error.message, true);
      }
    } catch (_) {
      var _error = _, _hasError = true;
    } finally {
      __callDispose(_stack, _error, _hasError);
    }
  }
  void main();
})();
