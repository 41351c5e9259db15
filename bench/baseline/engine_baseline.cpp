// The engine's own floor, for the client's benchmarks to be measured against: a
// bare GTK window with one web view, an `ipc` scheme handler that answers at
// once with fixed bytes, and an `ipc` script message handler that answers by
// evaluating a fixed script. Nothing of the client is linked in.
//
//   engine_baseline [--script FILE]... URL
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

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr char small_answer[] = "\"Pelmora\"";
constexpr char reply_script[] = "window.__baselineReply()";
constexpr size_t down_size = 16 * 1024 * 1024;
constexpr size_t image_bytes = 1024 * 1024 * 4;

// Set by --script: answers in the page bridge's protocol.
bool bridge_protocol = false;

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
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* response
        = webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
    webkit_uri_scheme_response_set_status(response, 200, nullptr);
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_replace(headers, "Content-Type", content_type);
    soup_message_headers_append(headers, "Access-Control-Allow-Origin", "*");
    if (preflight)
        soup_message_headers_append(headers, "Access-Control-Allow-Headers", "*");
    if (bridge_protocol) {
        soup_message_headers_append(headers, "Access-Control-Expose-Headers", "Pelmora-Response");
        soup_message_headers_append(headers, "Pelmora-Response", "ok");
    }
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
}

void on_scheme_request(WebKitURISchemeRequest* request, gpointer)
{
    static GBytes* small = g_bytes_new_static(small_answer, sizeof small_answer - 1);
    const char* path = webkit_uri_scheme_request_get_path(request);
    // Answered as the client's host answers a preflight, should the engine send one.
    if (std::strcmp(webkit_uri_scheme_request_get_http_method(request), "OPTIONS") == 0)
        return answer(request, small, "text/plain", true);
    if (std::strcmp(path, "/down") == 0)
        return answer(request, down_bytes(), "application/octet-stream");
    if (std::strcmp(path, "/image-rgba") == 0)
        return answer(request, image_json(), "application/json");
    if (std::strcmp(path, "/up") == 0 || std::strcmp(path, "/image-new") == 0)
        drain_body(request);
    answer(request, small, "application/json");
}

// The number after `"callback":` in a call message, as the bridge writes it.
long callback_id(const char* message)
{
    const char* at = message ? std::strstr(message, "\"callback\":") : nullptr;
    return at ? std::strtol(at + std::strlen("\"callback\":"), nullptr, 10) : -1;
}

void on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data)
{
    if (!bridge_protocol) {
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

// Adds each --script FILE to `manager`; returns the address argument, or null
// on a usage error.
const char* add_scripts(int argc, char** argv, WebKitUserContentManager* manager)
{
    const char* url = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--script") == 0 && i + 1 < argc) {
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
            bridge_protocol = true;
        } else if (!url && argv[i][0] != '-') {
            url = argv[i];
        } else {
            return nullptr;
        }
    }
    return url;
}

} // namespace

int main(int argc, char** argv)
{
    gtk_init(&argc, &argv);
    WebKitUserContentManager* manager = webkit_user_content_manager_new();
    const char* url = add_scripts(argc, argv, manager);
    if (!url) {
        std::fprintf(stderr, "usage: engine_baseline [--script FILE]... URL\n");
        return 2;
    }

    // Registered as the client registers its scheme, so both pages meet the same engine rules.
    WebKitWebContext* context = webkit_web_context_get_default();
    webkit_web_context_register_uri_scheme(context, "ipc", on_scheme_request, nullptr, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, "ipc");
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "ipc");

    GtkWidget* view
        = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", manager, nullptr));
    g_signal_connect(manager, "script-message-received::ipc", G_CALLBACK(on_script_message), view);
    webkit_user_content_manager_register_script_message_handler(manager, "ipc");

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Pelmora baseline");
    gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
    gtk_container_add(GTK_CONTAINER(window), view);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_widget_show_all(window);

    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), url);
    gtk_main();
    return 0;
}
