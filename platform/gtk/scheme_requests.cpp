/*
 * Keeps each incoming custom-scheme request in a table under a numeric id, and gives the core a
 * copy of its method, URI and headers plus two callbacks. One callback reaches read_body(), which
 * fetches the body on demand; the other reaches finish(), which turns the core's answer into an
 * engine response and drops the entry. Both carry the id and a weak reference to the table, so a
 * callback that outlives its entry or the table no longer reaches the request.
 */
#include "platform/gtk/scheme_requests.h"

#include "platform/gtk/request_body.h"

#include <atomic>

namespace pelmora::platform::gtk {

namespace {

// A header sent twice gives two entries, in the iterator's order; a request without a header set
// gives an empty list.
HeaderList request_headers(WebKitURISchemeRequest* request)
{
    HeaderList headers;
    SoupMessageHeaders* soup_headers = webkit_uri_scheme_request_get_http_headers(request);
    if (!soup_headers)
        return headers;
    SoupMessageHeadersIter iter;
    soup_message_headers_iter_init(&iter, soup_headers);
    const char* name = nullptr;
    const char* value = nullptr;
    while (soup_message_headers_iter_next(&iter, &name, &value))
        headers.emplace_back(name, value);
    return headers;
}

std::string text_or_empty(const char* text)
{
    // Building a std::string from a null pointer is undefined behaviour.
    return text ? text : "";
}

GObjectRef<WebKitURISchemeResponse> build_response(SchemeResponse& response)
{
    // The stream owns the bytes; GBytes takes the vector's buffer without a copy.
    auto* body = new std::vector<uint8_t>(std::move(response.body));
    // The free function is handed the vector, not its data pointer: deleting the vector is what
    // releases the buffer, once the last GBytes reference is gone.
    GBytes* bytes = g_bytes_new_with_free_func(
        body->data(), body->size(), [](gpointer data) { delete static_cast<std::vector<uint8_t>*>(data); },
        body);
    gint64 length = static_cast<gint64>(g_bytes_get_size(bytes));
    auto stream = GObjectRef<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(bytes));
    // The stream holds its own reference, so the bytes now live as long as it needs them.
    g_bytes_unref(bytes);

    auto answer
        = GObjectRef<WebKitURISchemeResponse>::adopt(webkit_uri_scheme_response_new(stream.get(), length));
    webkit_uri_scheme_response_set_status(answer.get(), response.status, nullptr);
    if (!response.content_type.empty())
        webkit_uri_scheme_response_set_content_type(answer.get(), response.content_type.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    // The header list replaces what set_content_type() recorded, so the page would
    // see no Content-Type at all without it here too.
    if (!response.content_type.empty())
        soup_message_headers_replace(headers, "Content-Type", response.content_type.c_str());
    // Appending keeps every value of a repeated name: two Set-Cookie entries stay two headers.
    for (const auto& [name, value] : response.headers)
        soup_message_headers_append(headers, name.c_str(), value.c_str());
    webkit_uri_scheme_response_set_http_headers(answer.get(), headers); // takes ownership
    return answer;
}

} // namespace

SchemeRequestTable::SchemeRequestTable(std::shared_ptr<MainThreadQueue> queue)
    : queue_(std::move(queue))
{
}

std::pair<SchemeRequest, SchemeResponder> SchemeRequestTable::accept(WebKitURISchemeRequest* request)
{
    uint64_t id = next_id_++;
    // The answer may come after the engine's callback has returned, so the entry holds a reference
    // of its own.
    entries_.emplace(id,
        Entry { GObjectRef<WebKitURISchemeRequest>::retain(request),
            webkit_uri_scheme_request_get_web_view(request) });

    std::weak_ptr<SchemeRequestTable> table = weak_from_this();
    SchemeRequest core_request {
        .method = text_or_empty(webkit_uri_scheme_request_get_http_method(request)),
        .uri = text_or_empty(webkit_uri_scheme_request_get_uri(request)),
        .headers = request_headers(request),
        .read_body = [table, id]() -> RequestBody {
            // The entry is looked up at the time of the call. entries_ has no lock, so this
            // callback belongs on the main thread.
            auto self = table.lock();
            if (!self)
                return std::unexpected("the request was released");
            return self->read_body(id);
        },
    };

    // Copies of the responder share one flag, so only the first answer counts.
    auto answered = std::make_shared<std::atomic<bool>>(false);
    // Captured apart from the table, so a responder called on another thread can post its answer
    // without touching the table there.
    std::shared_ptr<MainThreadQueue> queue = queue_;
    SchemeResponder responder = [queue, table, id, answered](SchemeResponse response) {
        if (answered->exchange(true))
            return;
        // Answered in the main loop's own turn (a command that ran at once): finish now.
        if (g_main_context_is_owner(g_main_context_default())) {
            if (auto self = table.lock())
                self->finish(id, std::move(response));
            return;
        }
        queue->post([table, id, response = std::move(response)]() mutable {
            if (auto self = table.lock())
                self->finish(id, std::move(response));
        });
    };
    return { std::move(core_request), std::move(responder) };
}

RequestBody SchemeRequestTable::read_body(uint64_t id)
{
    auto found = entries_.find(id);
    if (found == entries_.end())
        return std::unexpected("the request was released");
    if (found->second.body_taken)
        return std::nullopt;
    // Set before the read and whatever its outcome: after a failed read, a second call gets
    // nullopt, not the error again.
    found->second.body_taken = true;
    BodyRead body = read_request_body(found->second.request.get());
    switch (body.status) {
    case BodyReadStatus::Read:
        return std::move(body.bytes);
    case BodyReadStatus::Absent:
        return std::nullopt;
    case BodyReadStatus::Unreadable:
        return std::unexpected("the engine could not hand the body over");
    case BodyReadStatus::Failed:
        break;
    }
    return std::unexpected(std::move(body.error));
}

void SchemeRequestTable::finish(uint64_t id, SchemeResponse response)
{
    auto found = entries_.find(id);
    if (found == entries_.end())
        return; // its web view is gone
    // The entry goes before the engine is called, so a call back into the table meanwhile finds
    // this id gone. The local reference keeps the request alive until the answer is handed over.
    GObjectRef<WebKitURISchemeRequest> request = std::move(found->second.request);
    entries_.erase(found);
    auto answer = build_response(response);
    webkit_uri_scheme_request_finish_with_response(request.get(), answer.get());
}

void SchemeRequestTable::release_view(WebKitWebView* view)
{
    // A responder still held for an erased entry finds no id in finish() and does nothing.
    std::erase_if(entries_, [view](const auto& entry) { return entry.second.view == view; });
}

void SchemeRequestTable::release_all()
{
    entries_.clear();
}

} // namespace pelmora::platform::gtk
