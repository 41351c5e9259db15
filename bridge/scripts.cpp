/*
 * Fills the page scripts with the host's values and packs them into the strings to inject.
 * init_script_pieces() fixes the order and gives each piece a role; assemble_init_scripts() walks
 * that list once, and the role decides whether a piece stands alone, joins the shared bundle or
 * gets its own function.
 */
#include "bridge/scripts.h"

#include "bridge/event_scripts.h"
#include "bridge/js_sources.h"
#include "bridge/script_template.h"

namespace pelmora::bridge {

namespace {

using Role = ScriptPiece::Role;

// Only the window's use-https-scheme setting would make this "https"; it is off.
constexpr std::string_view protocol_scheme = "http";
constexpr std::string_view pattern_descriptor = R"({"pattern":"brownfield"})";

std::string string_value(std::string_view text)
{
    return template_value(json_string_literal(text));
}

// The template lives only for this call, which is enough because the result owns its text. A name
// missing on either side throws std::logic_error.
std::string render(std::string_view script, std::initializer_list<ScriptTemplate::Value> values)
{
    return ScriptTemplate(script).render(values);
}

} // namespace

std::vector<ScriptPiece> init_script_pieces(const ScriptValues& values)
{
    const std::string os_name = string_value(values.os_name);
    // Exact match: every other name, the empty one included, gets `/` and `:` below.
    const bool windows = values.os_name == "windows";

    std::vector<ScriptPiece> pieces;
    pieces.push_back({ "bootstrap", Role::Entry, std::string(js::bootstrap) });
    pieces.push_back({ "invocation", Role::Entry,
        render(
            js::invocation, { { "invoke_key", string_value(values.invoke_key) }, { "os_name", os_name } }) });
    pieces.push_back({ "metadata", Role::Entry,
        render(js::metadata,
            { { "window_label", json_string_literal(values.window_label) },
                { "webview_label", json_string_literal(values.webview_label) } }) });
    // The freeze-prototype setting is off, so its piece stays empty.
    pieces.push_back({ "freeze_prototype", Role::BundlePart, {} });
    pieces.push_back({ "pattern", Role::BundlePart,
        render(js::pattern, { { "pattern", template_value(pattern_descriptor) } }) });
    pieces.push_back({ "ipc", Role::BundlePart, std::string(js::ipc) });
    pieces.push_back({ "core", Role::BundlePart,
        render(js::core, { { "os_name", os_name }, { "protocol_scheme", string_value(protocol_scheme) } }) });
    pieces.push_back({ "event_dispatch", Role::BundlePart, std::string(js::event_dispatch) });
    pieces.push_back({ "path", Role::ModuleScript,
        render(js::path_module,
            { { "sep", string_value(windows ? "\\" : "/") },
                { "delimiter", string_value(windows ? ";" : ":") } }) });
    pieces.push_back({ "event", Role::ModuleScript,
        render(js::event_module, { { "unregister_listener", unregister_listener_fn() } }) });
    pieces.push_back({ "window", Role::ModuleScript, render(js::drag_region, { { "os_name", os_name } }) });
    pieces.push_back({ "webview", Role::ModuleScript, std::string(js::print_override) });
    return pieces;
}

std::vector<std::string> assemble_init_scripts(const ScriptValues& values)
{
    std::vector<std::string> entries;
    std::string bundle;
    // Bundle parts share one function scope. Clearing afterwards makes a second flush in a row add
    // nothing.
    auto flush_bundle = [&] {
        if (!bundle.empty())
            entries.push_back("(function () {\n" + bundle + "})();\n");
        bundle.clear();
    };
    for (ScriptPiece& piece : init_script_pieces(values)) {
        // Pending parts go out before this piece, which keeps the injection order. With
        // freeze_prototype as the only empty piece, twelve pieces become eight entries: three, one
        // bundle, four modules.
        if (piece.role != Role::BundlePart)
            flush_bundle();
        // Must precede back(), which is undefined on an empty string.
        if (piece.text.empty())
            continue;
        // A script whose last line is a comment must not swallow what follows.
        if (piece.text.back() != '\n')
            piece.text += '\n';
        switch (piece.role) {
        case Role::Entry:
            entries.push_back(std::move(piece.text));
            break;
        case Role::BundlePart:
            bundle += piece.text;
            break;
        case Role::ModuleScript:
            entries.push_back("(function () { " + piece.text + " })();");
            break;
        }
    }
    // Needed when the list ends in a bundle part; after a module script the bundle is already
    // empty.
    flush_bundle();
    return entries;
}

} // namespace pelmora::bridge
