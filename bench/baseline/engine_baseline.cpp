// The engine's own floor, for the client's benchmarks to be measured against: a
// bare GTK window with one web view, an `ipc` scheme handler that answers at
// once with fixed bytes, and an `ipc` script message handler that answers by
// evaluating a fixed script. Nothing of the client is linked in.
//
//   engine_baseline [--script FILE]... [RUNG FLAG]... URL
//
// The rung flags (rungs.h) add what the client does differently, one thing
// each, for the ladder of baselines (bench/run.mjs --ladder).
//
// With --script, each FILE is injected as a user script at document start, in
// the given order (bench/run.mjs passes the client's page bridge this way), and
// the answers take the bridge's shape: scheme responses carry the protocol's
// response headers, and a message is answered by calling the bridge's
// runCallback with the message's callback id, as the client's host does. That
// measures the page bridge on the bare engine, with a host that answers at once.
//
// Scheme paths (POST):
//   /up, /image-new   read the body to its end, then answer the small JSON
//   /down             answer 16 MiB of raw bytes (built once)
//   /image-rgba       answer the JSON array of a 1024 x 1024 RGBA image whose
//                     byte i is i % 251 (built on first use)
//   anything else     answer the small JSON at once, body unread
// Messages: every string is answered with `window.__baselineReply()` (with
// --script: `runCallback(<callback>, "Pelmora")`).

#include "client_requests.h"
#include "loop_sources.h"
#include "rungs.h"
#include "view_parts.h"
#include "web_context.h"
#include "window_tree.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr char small_answer[] = "\"Pelmora\"";
constexpr char reply_script[] = "window.__baselineReply()";
constexpr size_t down_size = 16 * 1024 * 1024;
constexpr size_t image_bytes = 1024 * 1024 * 4;

baseline::Rungs rungs;

GBytes* down_bytes()
{
    static GBytes* bytes = [] {
        auto* data = static_cast<guint8*>(g_malloc(down_size));
        for (size_t i = 0; i < down_size; ++i)
            data[i] = static_cast<guint8>(i);
        return g_bytes_new_take(data, down_size);
    }();
    return bytes;
}

GBytes* image_json()
{
    static GBytes* bytes = [] {
        std::string text;
        text.reserve(image_bytes * 4 + 2);
        text += '[';
        for (size_t i = 0; i < image_bytes; ++i) {
            if (i)
                text += ',';
            text += std::to_string(i % 251);
        }
        text += ']';
        return g_bytes_new(text.data(), text.size());
    }();
    return bytes;
}

// Reads the request body to its end and drops it; the engine gives no length.
void drain_body(WebKitURISchemeRequest* request)
{
    GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
    if (!stream)
        return;
    std::vector<guint8> body;
    constexpr size_t chunk = 64 * 1024;
    for (;;) {
        size_t used = body.size();
        body.resize(used + chunk);
        gsize got = 0;
        if (!g_input_stream_read_all(stream, body.data() + used, chunk, &got, nullptr, nullptr)
            || got < chunk)
            break;
    }
    g_object_unref(stream);
}

void answer(WebKitURISchemeRequest* request, GBytes* bytes, const char* content_type, bool preflight = false)
{
    if (rungs.response) {
        std::vector<std::pair<const char*, const char*>> headers { { "Access-Control-Allow-Origin", "*" } };
        if (preflight)
            headers.emplace_back("Access-Control-Allow-Headers", "*");
        if (rungs.bridge_protocol()) {
            headers.emplace_back("Access-Control-Expose-Headers", "Pelmora-Response");
            headers.emplace_back("Pelmora-Response", "ok");
        }
        GBytes* body = baseline::owned_body(bytes);
        baseline::finish_as_client(request, body, content_type, headers);
        g_bytes_unref(body);
        return;
    }
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* response
        = webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
    webkit_uri_scheme_response_set_status(response, 200, nullptr);
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_replace(headers, "Content-Type", content_type);
    soup_message_headers_append(headers, "Access-Control-Allow-Origin", "*");
    if (preflight)
        soup_message_headers_append(headers, "Access-Control-Allow-Headers", "*");
    if (rungs.bridge_protocol()) {
        soup_message_headers_append(headers, "Access-Control-Expose-Headers", "Pelmora-Response");
        soup_message_headers_append(headers, "Pelmora-Response", "ok");
    }
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
}

// The client reads the body of every call whose content type it takes.
bool body_wanted(WebKitURISchemeRequest* request)
{
    SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
    const char* type = headers ? soup_message_headers_get_one(headers, "Content-Type") : nullptr;
    return type
        && (g_str_has_prefix(type, "application/json") || g_str_has_prefix(type, "application/octet-stream"));
}

void answer_request(WebKitURISchemeRequest* request)
{
    static GBytes* small = g_bytes_new_static(small_answer, sizeof small_answer - 1);
    const char* path = webkit_uri_scheme_request_get_path(request);
    // Answered as the client's host answers a preflight, should the engine send one.
    if (std::strcmp(webkit_uri_scheme_request_get_http_method(request), "OPTIONS") == 0)
        return answer(request, small, "text/plain", true);
    if (rungs.read_body && body_wanted(request)) {
        std::vector<uint8_t> body = baseline::read_body(request);
        (void)body;
    } else if (std::strcmp(path, "/up") == 0 || std::strcmp(path, "/image-new") == 0) {
        drain_body(request);
    }
    if (std::strcmp(path, "/down") == 0)
        return answer(request, down_bytes(), "application/octet-stream");
    if (std::strcmp(path, "/image-rgba") == 0)
        return answer(request, image_json(), "application/json");
    answer(request, small, "application/json");
}

void on_scheme_request(WebKitURISchemeRequest* request, gpointer)
{
    if (!rungs.request_table)
        return answer_request(request);
    baseline::RequestHead head;
    uint64_t id = baseline::accept_request(request, head);
    // Answered at once, from the table, as the client answers a command that runs at once.
    if (WebKitURISchemeRequest* taken = baseline::take_request(id)) {
        answer_request(taken);
        g_object_unref(taken);
    }
}

// The number after `"callback":` in a call message, as the bridge writes it.
long callback_id(const char* message)
{
    const char* at = message ? std::strstr(message, "\"callback\":") : nullptr;
    return at ? std::strtol(at + std::strlen("\"callback\":"), nullptr, 10) : -1;
}

void on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data)
{
    if (!rungs.bridge_protocol()) {
        webkit_web_view_evaluate_javascript(
            WEBKIT_WEB_VIEW(data), reply_script, -1, nullptr, nullptr, nullptr, nullptr, nullptr);
        return;
    }
    // A new script per call, as the client's host sends one.
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    char* message = jsc_value_to_string(value);
    char* script = g_strdup_printf(
        "void window.__PELMORA_INTERNALS__.runCallback(%ld, \"Pelmora\");", callback_id(message));
    webkit_web_view_evaluate_javascript(
        WEBKIT_WEB_VIEW(data), script, -1, nullptr, nullptr, nullptr, nullptr, nullptr);
    g_free(script);
    g_free(message);
}

// Reads the flags into `rungs` and adds each --script FILE to `manager`;
// returns the address argument, or null on a usage error.
const char* read_arguments(int argc, char** argv, WebKitUserContentManager* manager)
{
    using baseline::Rungs;
    static const std::pair<const char*, bool Rungs::*> switches[] = {
        { "--sandbox", &Rungs::sandbox },
        { "--reply", &Rungs::reply },
        { "--read-body", &Rungs::read_body },
        { "--request-table", &Rungs::request_table },
        { "--response", &Rungs::response },
        { "--settings", &Rungs::settings },
        { "--content-scheme", &Rungs::content_scheme },
        { "--view-signals", &Rungs::view_signals },
        { "--window", &Rungs::window },
        { "--menu-bar", &Rungs::menu_bar },
        { "--sources", &Rungs::sources },
        { "--instance", &Rungs::instance },
    };
    const char* url = nullptr;
    for (int i = 1; i < argc; ++i) {
        auto flag = std::ranges::find_if(
            switches, [&](const auto& entry) { return std::strcmp(argv[i], entry.first) == 0; });
        if (flag != std::end(switches)) {
            rungs.*(flag->second) = true;
        } else if (std::strcmp(argv[i], "--data-dirs") == 0 && i + 1 < argc) {
            rungs.data_dirs = argv[++i];
        } else if (std::strcmp(argv[i], "--script") == 0 && i + 1 < argc) {
            char* source = nullptr;
            GError* error = nullptr;
            if (!g_file_get_contents(argv[++i], &source, nullptr, &error)) {
                std::fprintf(stderr, "engine_baseline: %s\n", error->message);
                g_error_free(error);
                return nullptr;
            }
            WebKitUserScript* script = webkit_user_script_new(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
            webkit_user_content_manager_add_script(manager, script);
            webkit_user_script_unref(script);
            g_free(source);
            rungs.scripts.emplace_back(argv[i]);
        } else if (!url && argv[i][0] != '-') {
            url = argv[i];
        } else {
            return nullptr;
        }
    }
    // The bare page waits for an evaluated answer; only the bridge reads replies.
    if (rungs.reply && !rungs.bridge_protocol()) {
        std::fprintf(stderr, "engine_baseline: --reply needs the page scripts (--script)\n");
        return nullptr;
    }
    if (rungs.menu_bar && !rungs.window) {
        std::fprintf(stderr, "engine_baseline: --menu-bar needs --window\n");
        return nullptr;
    }
    return url;
}

struct Program {
    const char* url;
    WebKitUserContentManager* manager;
    baseline::WindowParts window;
    baseline::LoadState load;
};

// The view and its window, in the client's order where the rungs make them the
// client's: the window shown first, then the context (made with the first
// view), the schemes installed in it, the view, its load.
void open_window(Program& program)
{
    if (rungs.window)
        baseline::build_window(program.window, rungs);
    WebKitWebContext* context = baseline::make_context(rungs);
    // Registered as the client registers its scheme, so both pages meet the same engine rules.
    webkit_web_context_register_uri_scheme(context, "ipc", on_scheme_request, nullptr, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, "ipc");
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "ipc");
    if (rungs.content_scheme)
        baseline::register_content_scheme(context);

    WebKitUserContentManager* manager = program.manager;
    WebKitSettings* settings = rungs.settings ? baseline::client_settings() : nullptr;
    GtkWidget* view = rungs.settings
        ? GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
            manager, "settings", settings, "is-ephemeral", FALSE, nullptr))
        : GTK_WIDGET(g_object_new(
            WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", manager, nullptr));
    if (settings)
        g_object_unref(settings);
    if (rungs.reply) {
        g_signal_connect(manager, "script-message-with-reply-received::ipc",
            G_CALLBACK(baseline::on_message_with_reply), view);
        webkit_user_content_manager_register_script_message_handler_with_reply(manager, "ipc", nullptr);
    } else {
        g_signal_connect(manager, "script-message-received::ipc", G_CALLBACK(on_script_message), view);
        webkit_user_content_manager_register_script_message_handler(manager, "ipc");
    }
    if (rungs.view_signals)
        baseline::connect_view_signals(WEBKIT_WEB_VIEW(view), program.load);
    program.window.view = view;

    if (rungs.window) {
        // The client starts the load as it makes the view, then places it.
        webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), program.url);
        baseline::attach_view(program.window, rungs);
        return;
    }
    baseline::build_window(program.window, rungs);
    baseline::attach_view(program.window, rungs);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), program.url);
}

gboolean open_window_when_ready(gpointer data)
{
    open_window(*static_cast<Program*>(data));
    return G_SOURCE_REMOVE;
}

} // namespace

int main(int argc, char** argv)
{
    // Before anything else of the toolkit, as the client names itself.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--sources") == 0)
            baseline::name_program();
    gtk_init(&argc, &argv);
    static Program program {};
    program.manager = webkit_user_content_manager_new();
    program.url = read_arguments(argc, argv, program.manager);
    if (!program.url) {
        std::fprintf(stderr,
            "usage: engine_baseline [--script FILE]... [--sandbox] [--data-dirs NAME] [--reply] "
            "[--read-body]\n"
            "                       [--request-table] [--response] [--settings] [--content-scheme]\n"
            "                       [--view-signals] [--window] [--menu-bar] [--sources] [--instance] URL\n");
        return 2;
    }
    if (rungs.sources)
        baseline::start_sources();
    if (rungs.instance
        && !baseline::claim_instance(rungs.data_dirs.empty() ? "pelmora-baseline" : rungs.data_dirs)) {
        std::fprintf(stderr, "engine_baseline: the store is held by another process\n");
        return 0;
    }

    // The client makes its window from the loop's first turn, ahead of anything queued.
    if (rungs.sources)
        g_idle_add_full(G_PRIORITY_HIGH, open_window_when_ready, &program, nullptr);
    else
        open_window(program);
    gtk_main();
    return 0;
}
