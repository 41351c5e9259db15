#pragma once

// Whether a calling page is one of the app's own (local) or any other (remote).

#include <string>
#include <string_view>

#include "base/url.h"

namespace pelmora::acl {

// Root address of the app's own content scheme.
inline constexpr std::string_view content_root_address = "pelmora://localhost";

struct CallOrigin {
    enum class Kind { Local, Remote };
    Kind kind;
    std::string address; // the page address; only carried for remote origins

    bool operator==(const CallOrigin&) const = default;
};

// `frontend` is the configured frontend address (the hosted address); without one the
// content root serves as the base.
CallOrigin classify_origin(const url::Url& page, const url::Url* frontend);

} // namespace pelmora::acl
