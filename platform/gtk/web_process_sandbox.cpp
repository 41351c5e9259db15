#include "platform/gtk/web_process_sandbox.h"

#include <glib.h>

#include <cstdio>

namespace pelmora::platform::gtk {

namespace {

// What a program said first: the fallback is reported on one line.
std::string first_line(const char* text)
{
    std::string line = text ? text : "";
    line = line.substr(0, line.find('\n'));
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

} // namespace

std::optional<std::string> sandbox_unavailable(const SandboxTools& tools)
{
    for (const std::string* tool : { &tools.bubblewrap, &tools.bus_proxy }) {
        if (!g_file_test(tool->c_str(), G_FILE_TEST_IS_EXECUTABLE))
            return *tool + " is not installed";
    }
    // The namespaces a web process gets. Without them the engine's launch of a
    // web process fails, and a page could never load: try first.
    const char* argv[] = { tools.bubblewrap.c_str(), "--unshare-all", "--die-with-parent", "--ro-bind", "/",
        "/", "--", "true", nullptr };
    char* error_output = nullptr;
    int status = 0;
    GError* error = nullptr;
    if (!g_spawn_sync(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_STDOUT_TO_DEV_NULL, nullptr,
            nullptr, nullptr, &error_output, &status, &error)) {
        std::string reason = tools.bubblewrap + " cannot start: " + error->message;
        g_error_free(error);
        return reason;
    }
    std::string said = first_line(error_output);
    g_free(error_output);
    if (!g_spawn_check_wait_status(status, &error)) {
        std::string reason = said.empty() ? tools.bubblewrap + ": " + error->message : said;
        g_error_free(error);
        return reason;
    }
    return std::nullopt;
}

bool confine_web_processes(WebKitWebContext* context, const SandboxTools& tools)
{
    // Inside a Flatpak the engine confines its processes through the Flatpak's
    // own sandbox, where bubblewrap cannot run.
    bool in_flatpak = g_file_test("/.flatpak-info", G_FILE_TEST_EXISTS);
    if (!in_flatpak) {
        if (auto reason = sandbox_unavailable(tools)) {
            std::fprintf(stderr, "pelmora: web pages run without the content sandbox: %s\n", reason->c_str());
            return false;
        }
    }
    webkit_web_context_set_sandbox_enabled(context, TRUE);
    return true;
}

} // namespace pelmora::platform::gtk
