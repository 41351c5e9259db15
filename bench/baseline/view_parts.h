// What the client sets on and around its web view: its settings (--settings),
// its signal handlers and file drop target (--view-signals), the message
// handler with replies (--reply) and its second scheme (--content-scheme).

#pragma once

#include "client_requests.h"

#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <string>

namespace baseline {

// --- --settings -----------------------------------------------------------------

// The shipped client: no developer tools, scripts on, the engine's user agent.
inline WebKitSettings* client_settings()
{
    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    webkit_settings_set_enable_javascript(settings, TRUE);
    return settings;
}

// --- --view-signals -------------------------------------------------------------

// What the client keeps of the view's loads: a message is credited to the
// last committed document, and to none while a load of another site runs.
struct LoadState {
    bool provisional = false;
    std::string document_url;
};

inline bool same_origin(const std::string& a, const char* b)
{
    GUri* first = g_uri_parse(a.c_str(), G_URI_FLAGS_NONE, nullptr);
    GUri* second = g_uri_parse(b, G_URI_FLAGS_NONE, nullptr);
    bool same = first && second && g_uri_get_host(first) && g_uri_get_host(second)
        && g_ascii_strcasecmp(g_uri_get_scheme(first), g_uri_get_scheme(second)) == 0
        && g_ascii_strcasecmp(g_uri_get_host(first), g_uri_get_host(second)) == 0
        && g_uri_get_port(first) == g_uri_get_port(second);
    if (first)
        g_uri_unref(first);
    if (second)
        g_uri_unref(second);
    return same;
}

inline gboolean on_decide_policy(
    WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer)
{
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
        webkit_policy_decision_ignore(decision);
    else
        webkit_policy_decision_use(decision);
    return TRUE;
}

inline GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer)
{
    return nullptr;
}

inline void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer) { }

inline void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data)
{
    auto* state = static_cast<LoadState*>(data);
    switch (event) {
    case WEBKIT_LOAD_STARTED:
    case WEBKIT_LOAD_REDIRECTED:
        state->provisional = true;
        break;
    case WEBKIT_LOAD_COMMITTED:
        state->provisional = false;
        if (const char* uri = webkit_web_view_get_uri(view))
            state->document_url = uri;
        break;
    case WEBKIT_LOAD_FINISHED:
        state->provisional = false;
        break;
    }
}

inline void on_uri_changed(GObject* view, GParamSpec*, gpointer data)
{
    auto* state = static_cast<LoadState*>(data);
    if (state->provisional)
        return;
    const char* uri = webkit_web_view_get_uri(WEBKIT_WEB_VIEW(view));
    if (uri && same_origin(state->document_url, uri))
        state->document_url = uri;
}

// The file drop target's handlers take only drags of files from other
// programs; no drag happens in a bench run, so they only look and pass.
inline bool is_file_drag(GtkWidget* widget, GdkDragContext* context)
{
    if (gtk_drag_get_source_widget(context) == widget)
        return false;
    GdkAtom uri_list = gdk_atom_intern_static_string("text/uri-list");
    for (GList* target = gdk_drag_context_list_targets(context); target; target = target->next) {
        if (GDK_POINTER_TO_ATOM(target->data) == uri_list)
            return true;
    }
    return false;
}

inline gboolean on_drag_motion(GtkWidget* widget, GdkDragContext* context, gint, gint, guint, gpointer)
{
    if (!is_file_drag(widget, context))
        return FALSE;
    gdk_drag_status(context, GDK_ACTION_COPY, 0);
    return TRUE;
}

inline gboolean on_drag_drop(GtkWidget* widget, GdkDragContext* context, gint, gint, guint time, gpointer)
{
    if (!is_file_drag(widget, context))
        return FALSE;
    gtk_drag_finish(context, FALSE, FALSE, time);
    return TRUE;
}

inline void on_drag_data(GtkWidget*, GdkDragContext*, gint, gint, GtkSelectionData*, guint, guint, gpointer)
{
}
inline void on_drag_leave(GtkWidget*, GdkDragContext*, guint, gpointer) { }

inline void connect_view_signals(WebKitWebView* view, LoadState& state)
{
    g_object_set_data(G_OBJECT(view), webview_key, &state);
    g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), &state);
    g_signal_connect(view, "create", G_CALLBACK(on_create), &state);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), &state);
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), &state);
    g_signal_connect(view, "notify::uri", G_CALLBACK(on_uri_changed), &state);
    g_signal_connect(view, "drag-motion", G_CALLBACK(on_drag_motion), &state);
    g_signal_connect(view, "drag-drop", G_CALLBACK(on_drag_drop), &state);
    g_signal_connect(view, "drag-data-received", G_CALLBACK(on_drag_data), &state);
    g_signal_connect(view, "drag-leave", G_CALLBACK(on_drag_leave), &state);
}

// --- --reply --------------------------------------------------------------------

constexpr char reply_answer[] = "[true,\"Pelmora\"]";

// The client copies the message out as bytes (a string with NUL characters
// arrives whole) and answers through the message's own reply, with a string
// made in the message's script context from bytes it hands over.
inline gboolean on_message_with_reply(
    WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer)
{
    if (!jsc_value_is_string(value))
        return FALSE;
    GBytes* bytes = jsc_value_to_string_as_bytes(value);
    gsize size = 0;
    const auto* text = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    std::string body(text ? text : "", text ? size : 0);
    g_bytes_unref(bytes);

    JSCContext* context = JSC_CONTEXT(g_object_ref(jsc_value_get_context(value)));
    WebKitScriptMessageReply* kept = webkit_script_message_reply_ref(reply);
    auto* owned = new std::string(reply_answer);
    GBytes* answer = g_bytes_new_with_free_func(
        owned->data(), owned->size(), [](gpointer data) { delete static_cast<std::string*>(data); }, owned);
    JSCValue* answer_value = jsc_value_new_string_from_bytes(context, answer);
    g_bytes_unref(answer);
    webkit_script_message_reply_return_value(kept, answer_value);
    g_object_unref(answer_value);
    webkit_script_message_reply_unref(kept);
    g_object_unref(context);
    return TRUE;
}

// --- --content-scheme -----------------------------------------------------------

// The client's content scheme has no assets in a hosted build: it answers
// every request with a 500 naming the path, allowed to the opened page.
inline void on_content_request(WebKitURISchemeRequest* request, gpointer)
{
    const char* path = webkit_uri_scheme_request_get_path(request);
    std::string body = std::string("asset not found: ") + (path && *path == '/' ? path + 1 : "");
    GBytes* bytes = g_bytes_new(body.data(), body.size());
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* response
        = webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
    webkit_uri_scheme_response_set_status(response, 500, nullptr);
    webkit_uri_scheme_response_set_content_type(response, "text/plain");
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_replace(headers, "Content-Type", "text/plain");
    soup_message_headers_append(headers, "Access-Control-Allow-Origin", "null");
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(bytes);
}

inline void register_content_scheme(WebKitWebContext* context)
{
    webkit_web_context_register_uri_scheme(context, "pelmora", on_content_request, nullptr, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, "pelmora");
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "pelmora");
}

} // namespace baseline
