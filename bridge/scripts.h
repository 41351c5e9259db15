#pragma once

// The scripts the host injects into every document of a web view, assembled
// from the page scripts in bridge/js and a few values.

#include "bridge/script_literals.h"

#include <string>
#include <string_view>
#include <vector>

namespace pelmora::bridge {

struct ScriptValues {
    std::string os_name = "linux";
    std::string invoke_key;
    std::string window_label;
    std::string webview_label;
};

// One filled-in page script and the place it takes in the injected entries.
struct ScriptPiece {
    enum class Role {
        Entry, // an injected entry of its own
        BundlePart, // a piece of the initialization bundle
        ModuleScript, // a core module's script, injected wrapped in its own function
    };
    std::string_view name;
    Role role;
    std::string text;
};

// The pieces in injection order, with every template value filled in.
std::vector<ScriptPiece> init_script_pieces(const ScriptValues&);

// The host-injected scripts in injection order: bootstrap, invocation script,
// metadata, initialization bundle, then one script per core module that has
// one (path, event, window, webview). Entry 0, the `window.ipc` message-channel
// script, is added by the platform backend itself. Empty entries are dropped.
std::vector<std::string> assemble_init_scripts(const ScriptValues&);

} // namespace pelmora::bridge
