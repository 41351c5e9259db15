/*
 * Sorts an address into external, custom scheme or app content, keeping the original text beside
 * the parsed URL. Parsing without a base comes first, so the frontend matters only for text that
 * is not absolute.
 */
#include "config/window_url.h"

#include <fmt/format.h>

namespace pelmora::config {

std::expected<WindowUrl, std::string> resolve_window_url(std::string_view value, const url::Url* frontend)
{
    if (auto absolute = url::parse(value)) {
        bool web = absolute->scheme() == "http" || absolute->scheme() == "https";
        return WindowUrl { web ? WindowUrl::Kind::External : WindowUrl::Kind::CustomScheme,
            std::string(value), std::move(*absolute) };
    }

    url::Url base;
    if (frontend) {
        base = *frontend;
    } else {
        auto root = url::parse(content_root_address);
        if (!root)
            return std::unexpected(
                fmt::format("invalid content root `{}`: {}", content_root_address, root.error()));
        base = std::move(*root);
    }
    // Only this exact text yields the base unchanged, with any path it has; "/index.html" is
    // resolved like other paths.
    if (value == "index.html")
        return WindowUrl { WindowUrl::Kind::App, std::string(value), std::move(base) };
    auto resolved = url::parse(value, &base);
    if (!resolved)
        return std::unexpected(fmt::format("invalid url `{}`: {}", value, resolved.error()));
    return WindowUrl { WindowUrl::Kind::App, std::string(value), std::move(*resolved) };
}

} // namespace pelmora::config
