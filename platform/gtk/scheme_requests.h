#pragma once

// Custom-scheme requests between the engine and the core: every request stays
// referenced here from its arrival until it is answered, or, when its
// responder is dropped unanswered, until the web view that made it goes away.

#include "platform/gtk/gobject_ref.h"
#include "platform/gtk/main_thread_queue.h"
#include "platform/shell.h"

#include <webkit2/webkit2.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace pelmora::platform::gtk {

// Main thread only, except through the responders it hands out.
class SchemeRequestTable : public std::enable_shared_from_this<SchemeRequestTable> {
public:
    explicit SchemeRequestTable(std::shared_ptr<MainThreadQueue> queue);

    // Keeps `request` until answered and builds the core's view of it.
    std::pair<SchemeRequest, SchemeResponder> accept(WebKitURISchemeRequest* request);

    // Releases the unanswered requests that `view` made (it is being destroyed).
    void release_view(WebKitWebView* view);
    void release_all();

private:
    struct Entry {
        GObjectRef<WebKitURISchemeRequest> request;
        WebKitWebView* view; // identity only, never dereferenced
        bool body_taken { false };
    };

    RequestBody read_body(uint64_t id);
    void finish(uint64_t id, SchemeResponse response);

    std::shared_ptr<MainThreadQueue> queue_;
    std::unordered_map<uint64_t, Entry> entries_;
    uint64_t next_id_ { 1 };
};

} // namespace pelmora::platform::gtk
