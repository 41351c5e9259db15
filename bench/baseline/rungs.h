// The ladder's rungs: each flag adds one thing the client does and the bare
// baseline does not, with the client's own calls and values, so that the rung
// can be measured against the rung below it (bench/run.mjs --ladder). With
// every rung on, the baseline is the client in all but the command code.
//
// Listed bottom to top, in the ladder's order: the sandbox first, since the
// client must run it and so every comparison's baseline has it; then the page
// scripts, then the likeliest costs of a call:
//
//   --sandbox          the web content sandbox: bubblewrap namespaces and a
//                      seccomp filter around every web process. A filter runs
//                      on every system call of the web process, and each call
//                      of a page is several.
//   --script FILE      the client's injected page scripts, in order (printed by
//                      bench/client/page_bridge_scripts), and answers in the
//                      bridge's protocol; every rung above needs it.
//   --data-dirs NAME   a web context of its own with a persistent website data
//                      manager under $XDG_DATA_HOME/NAME and $XDG_CACHE_HOME/NAME
//                      and cookies in NAME/cookies.sqlite, where the bare
//                      baseline takes the engine's default context.
//   --reply            the message handler registered with replies; a message
//                      is answered through its reply (`[true,"Pelmora"]`),
//                      where the bare host evaluates a script per answer.
//   --read-body        every call's body read, as the client reads a call with
//                      the right key: under the fault guard, to its end.
//   --request-table    a request kept (referenced) in a table until answered,
//                      its method, address and every header copied out first,
//                      its web view looked up.
//   --response         the answer built as the client builds one: the body in
//                      bytes the response owns, the content type set on the
//                      response and again in the header list.
//   --settings         WebKitSettings of the client's own, and the view made
//                      with its context and "is-ephemeral" given.
//   --content-scheme   the client's second scheme (its content scheme), also
//                      registered as secure and CORS-enabled.
//   --view-signals     the web view's handlers (navigation policy, new
//                      windows, load and address changes, web process end),
//                      the file drop target's drag handlers, and the context's
//                      download handler.
//   --window           the window's widget tree (a vertical box holding an
//                      overlay over an event box, the web view an overlay
//                      child placed by a handler), its size hints and the
//                      window's signal handlers and page-first key handler.
//   --menu-bar         the standard menu bar with its accelerators, above the
//                      content (needs --window).
//   --sources          main-loop sources and set-up: the quit signal watches,
//                      the theme watcher, the program's name and class, the
//                      window made from a high-priority idle once the loop runs.
//   --instance         the instance claim: the application id registered on the
//                      session bus where one is known, and the store lock.
//
// Not rungs, because the client sets nothing there: the process model and the
// cache model (the engine's defaults in both), and the accessibility bridge
// (neither program touches it).

#pragma once

#include <string>
#include <vector>

namespace baseline {

struct Rungs {
    std::vector<std::string> scripts;
    bool sandbox = false;
    std::string data_dirs;
    bool reply = false;
    bool read_body = false;
    bool request_table = false;
    bool response = false;
    bool settings = false;
    bool content_scheme = false;
    bool view_signals = false;
    bool window = false;
    bool menu_bar = false;
    bool sources = false;
    bool instance = false;

    // The page bridge's protocol: set by the scripts.
    bool bridge_protocol() const { return !scripts.empty(); }
};

} // namespace baseline
