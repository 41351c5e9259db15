/*
 * Answers two fixed questions about a scheme by exact comparison, so callers must pass it in lower
 * case and without the colon.
 */
#include "base/url_scheme.h"

namespace pelmora::url {

bool is_special_scheme(std::string_view scheme)
{
    return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" || scheme == "ftp"
        || scheme == "file";
}

std::optional<uint16_t> default_port(std::string_view scheme)
{
    if (scheme == "http" || scheme == "ws")
        return 80;
    if (scheme == "https" || scheme == "wss")
        return 443;
    if (scheme == "ftp")
        return 21;
    return std::nullopt;
}

} // namespace pelmora::url
