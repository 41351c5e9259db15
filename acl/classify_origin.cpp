#include <algorithm>
#include <array>
#include <string_view>

#include "acl/call_origin.h"

namespace pelmora::acl {

namespace {

// Schemes for which the application registered a content handler of its own.
constexpr std::array<std::string_view, 0> registered_content_schemes {};

const url::Url& content_root()
{
    static const url::Url root = url::parse(content_root_address).value();
    return root;
}

bool is_content_scheme_page(const url::Url& page)
{
    const url::Url& root = content_root();
    return page.scheme() == root.scheme() && page.has_host() == root.has_host()
        && page.hostname() == root.hostname();
}

// A base must serialise with a slash right after the scheme's colon. By the URL
// serialiser that holds exactly when there is a host, or when the path is a list
// (which then always begins with a slash) rather than an opaque string.
bool can_serve_as_base(const url::Url& base)
{
    return base.has_host() || !base.has_opaque_path();
}

bool is_frontend_page(const url::Url& page, const url::Url& base)
{
    return can_serve_as_base(base) && url::same_scheme_host_port(page, base);
}

bool is_registered_scheme_page(const url::Url& page)
{
    return std::ranges::find(registered_content_schemes, page.scheme()) != registered_content_schemes.end();
}

} // namespace

CallOrigin classify_origin(const url::Url& page, const url::Url* frontend)
{
    const url::Url& base = frontend ? *frontend : content_root();
    if (is_content_scheme_page(page) || is_frontend_page(page, base) || is_registered_scheme_page(page))
        return { CallOrigin::Kind::Local, {} };
    return { CallOrigin::Kind::Remote, page.href() };
}

} // namespace pelmora::acl
