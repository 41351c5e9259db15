#include "platform/gtk/request_body.h"

#include "platform/gtk/gobject_ref.h"

#include <csetjmp>
#include <csignal>
#include <cstdint>

// Why the guard below exists.
//
// When a page's request body holds a Blob (fetch with a Blob, a File, or a
// FormData with a Blob part), webkit_uri_scheme_request_get_http_body resolves
// the blob parts through the engine's blob registry before it builds the stream.
// That registry lives behind a process-wide strategies object which only the
// web and network processes install; in this (UI) process the pointer is null,
// and the lookup reads through it: a SIGSEGV at address 0x28, inside the call,
// before any stream exists. Nothing in the request (method, headers, content
// type) tells such a body apart, and any page can send one.
//
// So the call runs under a fault guard: for exactly its duration, on this
// thread, a SIGSEGV at a near-null address jumps back here and the body counts
// as unreadable. Any other fault, or a fault on another thread, goes to the
// handler that was installed before, as if the guard were not there. What the
// jump skips is the engine's clean-up of its temporary copy of the request,
// a small leak per such request; no lock is held at that point.

namespace pelmora::platform::gtk {

namespace {

// Faults below this address are null-pointer member reads.
constexpr uintptr_t near_null_limit = 4096;

thread_local sigjmp_buf* t_recovery_point = nullptr;
struct sigaction g_previous_action { };

void on_segmentation_fault(int signal_number, siginfo_t* info, void* context)
{
    if (t_recovery_point && reinterpret_cast<uintptr_t>(info->si_addr) < near_null_limit)
        siglongjmp(*t_recovery_point, 1);
    // Not ours: put the previous disposition back and return; the faulting
    // instruction runs again and faults into it.
    sigaction(SIGSEGV, &g_previous_action, nullptr);
    (void)signal_number;
    (void)context;
}

// Returns the body stream, or nullptr with `faulted` set when the engine faulted.
GInputStream* guarded_get_http_body(WebKitURISchemeRequest* request, bool& faulted)
{
    struct sigaction guard { };
    guard.sa_sigaction = on_segmentation_fault;
    guard.sa_flags = SA_SIGINFO;
    sigemptyset(&guard.sa_mask);
    sigaction(SIGSEGV, &guard, &g_previous_action);

    sigjmp_buf recovery_point;
    GInputStream* volatile stream = nullptr;
    volatile bool jumped = false;
    if (sigsetjmp(recovery_point, 1) == 0) {
        t_recovery_point = &recovery_point;
        stream = webkit_uri_scheme_request_get_http_body(request);
    } else {
        jumped = true;
    }
    t_recovery_point = nullptr;
    sigaction(SIGSEGV, &g_previous_action, nullptr);
    faulted = jumped;
    return stream;
}

} // namespace

BodyRead read_request_body(WebKitURISchemeRequest* request)
{
    bool faulted = false;
    auto stream = GObjectRef<GInputStream>::adopt(guarded_get_http_body(request, faulted));
    if (faulted)
        return { BodyReadStatus::Unreadable, {}, {} };
    if (!stream)
        return { BodyReadStatus::Absent, {}, {} };

    // The engine passes no Content-Length: read to the end.
    BodyRead result { BodyReadStatus::Read, {}, {} };
    constexpr size_t chunk = 64 * 1024;
    for (;;) {
        size_t used = result.bytes.size();
        result.bytes.resize(used + chunk);
        gsize got = 0;
        GError* error = nullptr;
        gboolean ok
            = g_input_stream_read_all(stream.get(), result.bytes.data() + used, chunk, &got, nullptr, &error);
        result.bytes.resize(used + got);
        if (!ok) {
            BodyRead failed { BodyReadStatus::Failed, {}, error->message };
            g_error_free(error);
            return failed;
        }
        if (got < chunk)
            break;
    }
    return result;
}

} // namespace pelmora::platform::gtk
