// How the client takes a scheme request and answers it, for the rungs that
// put that between the engine and the baseline's fixed answers:
// --request-table, --read-body and --response.

#pragma once

#include <gio/gio.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <array>
#include <csetjmp>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace baseline {

// --- --request-table ------------------------------------------------------------

// The client keeps every request it has not answered (it may answer from
// another thread, or later), with what it read from it first.
struct PendingRequest {
    WebKitURISchemeRequest* request;
    WebKitWebView* view;
};

struct RequestHead {
    std::string method;
    std::string uri;
    std::vector<std::pair<std::string, std::string>> headers;
    void* webview = nullptr;
};

inline std::map<uint64_t, PendingRequest>& pending_requests()
{
    static auto* table = new std::map<uint64_t, PendingRequest>();
    return *table;
}

constexpr char webview_key[] = "pelmora-webview";

inline uint64_t accept_request(WebKitURISchemeRequest* request, RequestHead& head)
{
    static uint64_t next_id = 0;
    uint64_t id = next_id++;
    WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
    pending_requests().emplace(id, PendingRequest { WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request)), view });
    const char* method = webkit_uri_scheme_request_get_http_method(request);
    const char* uri = webkit_uri_scheme_request_get_uri(request);
    head.method = method ? method : "";
    head.uri = uri ? uri : "";
    if (SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request)) {
        SoupMessageHeadersIter iter;
        soup_message_headers_iter_init(&iter, headers);
        const char* name = nullptr;
        const char* value = nullptr;
        while (soup_message_headers_iter_next(&iter, &name, &value))
            head.headers.emplace_back(name, value);
    }
    head.webview = view ? g_object_get_data(G_OBJECT(view), webview_key) : nullptr;
    return id;
}

// Takes the request out of the table; null when it is gone.
inline WebKitURISchemeRequest* take_request(uint64_t id)
{
    auto found = pending_requests().find(id);
    if (found == pending_requests().end())
        return nullptr;
    WebKitURISchemeRequest* request = found->second.request;
    pending_requests().erase(found);
    return request;
}

// --- --read-body ----------------------------------------------------------------

// The client reads a body under a guard: the engine faults on some bodies
// (blob parts) at a near-null address, and the guard turns that into an
// unreadable body. Installed and removed around each call, as there.
inline thread_local sigjmp_buf* recovery_point = nullptr;
inline struct sigaction previous_action {
};

inline void on_fault(int, siginfo_t* info, void*)
{
    if (recovery_point && reinterpret_cast<uintptr_t>(info->si_addr) < 4096)
        siglongjmp(*recovery_point, 1);
    sigaction(SIGSEGV, &previous_action, nullptr);
}

inline GInputStream* guarded_body(WebKitURISchemeRequest* request, bool& faulted)
{
    struct sigaction guard { };
    guard.sa_sigaction = on_fault;
    guard.sa_flags = SA_SIGINFO;
    sigemptyset(&guard.sa_mask);
    sigaction(SIGSEGV, &guard, &previous_action);
    sigjmp_buf point;
    GInputStream* volatile stream = nullptr;
    volatile bool jumped = false;
    if (sigsetjmp(point, 1) == 0) {
        recovery_point = &point;
        stream = webkit_uri_scheme_request_get_http_body(request);
    } else {
        jumped = true;
    }
    recovery_point = nullptr;
    sigaction(SIGSEGV, &previous_action, nullptr);
    faulted = jumped;
    return stream;
}

// The whole body, as the client reads it (the engine gives no length): a first
// read into a small buffer, which ends most bodies, then in large chunks.
inline std::vector<uint8_t> read_body(WebKitURISchemeRequest* request)
{
    std::vector<uint8_t> bytes;
    bool faulted = false;
    GInputStream* stream = guarded_body(request, faulted);
    if (!stream)
        return bytes;
    std::array<uint8_t, 4096> first;
    gsize got = 0;
    gboolean ok = g_input_stream_read_all(stream, first.data(), first.size(), &got, nullptr, nullptr);
    bytes.assign(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(got));
    constexpr size_t chunk = 64 * 1024;
    for (size_t wanted = first.size(); ok && got == wanted; wanted = chunk) {
        size_t used = bytes.size();
        bytes.resize(used + chunk);
        got = 0;
        ok = g_input_stream_read_all(stream, bytes.data() + used, chunk, &got, nullptr, nullptr);
        bytes.resize(used + got);
    }
    g_object_unref(stream);
    return bytes;
}

// --- --response -----------------------------------------------------------------

// The client's answer: its body bytes owned by the stream, the content type
// set on the response and again in the header list (which replaces it).
inline void finish_as_client(WebKitURISchemeRequest* request, GBytes* body, const char* content_type,
    const std::vector<std::pair<const char*, const char*>>& headers)
{
    gint64 length = static_cast<gint64>(g_bytes_get_size(body));
    GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, length);
    g_object_unref(stream);
    webkit_uri_scheme_response_set_status(response, 200, nullptr);
    webkit_uri_scheme_response_set_content_type(response, content_type);
    SoupMessageHeaders* list = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_replace(list, "Content-Type", content_type);
    for (const auto& [name, value] : headers)
        soup_message_headers_append(list, name, value);
    webkit_uri_scheme_response_set_http_headers(response, list);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
}

// Bytes the response owns: a small answer is a fresh copy of its text, as the
// client writes each answer anew; a large fixed one is lent, not copied (the
// client moves its large answers into the response).
inline GBytes* owned_body(GBytes* fixed)
{
    gsize size = 0;
    const auto* data = static_cast<const uint8_t*>(g_bytes_get_data(fixed, &size));
    if (size > 4096)
        return g_bytes_new_with_free_func(
            data, size, [](gpointer parent) { g_bytes_unref(static_cast<GBytes*>(parent)); },
            g_bytes_ref(fixed));
    auto* copy = new std::vector<uint8_t>(data, data + size);
    return g_bytes_new_with_free_func(
        copy->data(), copy->size(), [](gpointer owned) { delete static_cast<std::vector<uint8_t>*>(owned); },
        copy);
}

} // namespace baseline
