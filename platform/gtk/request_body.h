#pragma once

// Reading the body of a custom-scheme request.

#include <webkit2/webkit2.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pelmora::platform::gtk {

enum class BodyReadStatus {
    Read, // `bytes` holds the body (possibly empty)
    Absent, // the request has no body (a GET, or a POST without one)
    Unreadable, // the engine could not hand the body over; see request_body.cpp
    Failed, // the body stream reported an error
};

struct BodyRead {
    BodyReadStatus status { BodyReadStatus::Absent };
    std::vector<uint8_t> bytes;
    std::string error; // what the stream reported, for Failed
};

// Main thread only.
BodyRead read_request_body(WebKitURISchemeRequest* request);

} // namespace pelmora::platform::gtk
