#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "base/url.h"
#include "config/window_config.h"

namespace pelmora::config {

// The root of the app's own content scheme: the base of app paths when no frontend
// address is set.
inline constexpr std::string_view content_root_address = "pelmora://localhost";

// Reads a window's `url` value. An absolute http/https address is external, any other
// absolute address a custom-scheme address; both load unchanged. Anything else is a path
// within the app's content: "index.html" stands for the base itself, other paths are
// resolved against the base by the URL Standard. The base is `frontend`, or the content
// root when there is none.
std::expected<WindowUrl, std::string> resolve_window_url(std::string_view value, const url::Url* frontend);

} // namespace pelmora::config
