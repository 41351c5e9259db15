#include "platform/gtk/request_body.h"

#include "platform/gtk/gobject_ref.h"

#include <array>
#include <csetjmp>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <string>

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

// Reads until `size` bytes or the end; false with `failure` set when the stream fails.
bool read_up_to(GInputStream* stream, uint8_t* data, size_t size, gsize& got, std::string& failure)
{
    GError* error = nullptr;
    if (g_input_stream_read_all(stream, data, size, &got, nullptr, &error))
        return true;
    failure = error->message;
    g_error_free(error);
    return false;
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

    // The engine passes no Content-Length: read to the end. Most bodies are a
    // few bytes of JSON and end within a first read into this buffer, which
    // spares them the zero-fill of a large chunk.
    BodyRead result { BodyReadStatus::Read, {}, {} };
    std::array<uint8_t, 4096> first;
    gsize got = 0;
    if (!read_up_to(stream.get(), first.data(), first.size(), got, result.error))
        return { BodyReadStatus::Failed, {}, std::move(result.error) };
    result.bytes.assign(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(got));
    if (got < first.size())
        return result;

    constexpr size_t chunk = 64 * 1024;
    do {
        size_t used = result.bytes.size();
        result.bytes.resize(used + chunk);
        got = 0;
        bool read = read_up_to(stream.get(), result.bytes.data() + used, chunk, got, result.error);
        result.bytes.resize(used + got);
        if (!read)
            return { BodyReadStatus::Failed, {}, std::move(result.error) };
    } while (got == chunk);
    return result;
}

} // namespace pelmora::platform::gtk
