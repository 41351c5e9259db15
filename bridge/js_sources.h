#pragma once

// The texts of bridge/js/*.js, compiled in at build time (see embed_js.cmake).
// Placeholders of the form __TEMPLATE_<name>__ are filled in by ScriptTemplate.

#include <string_view>

namespace pelmora::bridge::js {

// Injected at document start.
extern const std::string_view bootstrap;
extern const std::string_view invocation;
extern const std::string_view metadata;
extern const std::string_view pattern;
extern const std::string_view ipc;
extern const std::string_view core;
extern const std::string_view event_dispatch;
extern const std::string_view path_module;
extern const std::string_view event_module;
extern const std::string_view unregister_listener;
extern const std::string_view drag_region;
extern const std::string_view print_override;

// Evaluated by the host in a running document.
extern const std::string_view listen;
extern const std::string_view emit;
extern const std::string_view carried_answer;
extern const std::string_view channel_fetch;

} // namespace pelmora::bridge::js
