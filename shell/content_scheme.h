#pragma once

// The app's own content scheme. This program compiles in no page content, so
// every request fails with 500 "asset not found: {path}". No content policy
// and no configured header is added to the answer.

#include "platform/shell.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace pelmora::shell {

inline constexpr std::string_view content_scheme = "pelmora";
inline constexpr std::string_view content_root = "pelmora://localhost";

// The address a web view was opened with (not where it is now), if known.
using OpenedAddressLookup = std::function<std::optional<std::string>(const platform::WebView&)>;

// The path a content request asks for: percent-decoded (invalid UTF-8 becomes
// U+FFFD), without its leading slash, "index.html" when empty.
std::string requested_asset_path(std::string_view request_uri);

// The serialised origin of an address, for Access-Control-Allow-Origin:
// scheme://host[:port] for any address with a host, "null" otherwise.
std::string origin_of_address(std::string_view address);

// The answer to one request. `opened_address` is the address of the requesting
// web view; without one (the web view is gone) no CORS header is sent.
platform::SchemeResponse content_scheme_answer(
    std::string_view request_uri, const std::optional<std::string>& opened_address);

// Registers the scheme handler on the shell; call before the first web view exists.
void register_content_scheme(platform::Shell& shell, OpenedAddressLookup opened_address);

} // namespace pelmora::shell
