#include "shell/content_scheme.h"

#include "base/percent.h"
#include "base/url.h"

namespace pelmora::shell {

namespace {

// Used only when the engine hands over an address the URL parser refuses:
// the text between the authority and the query or fragment.
std::string_view raw_path(std::string_view uri)
{
    if (auto scheme_end = uri.find("://"); scheme_end != std::string_view::npos) {
        uri.remove_prefix(scheme_end + 3);
        auto path_start = uri.find('/');
        uri = path_start == std::string_view::npos ? std::string_view {} : uri.substr(path_start);
    }
    return uri.substr(0, uri.find_first_of("?#"));
}

} // namespace

std::string requested_asset_path(std::string_view request_uri)
{
    std::string path;
    if (auto parsed = url::parse(request_uri))
        path = parsed->pathname();
    else
        path = raw_path(request_uri);

    std::string_view encoded = path;
    if (encoded.starts_with('/'))
        encoded.remove_prefix(1);
    std::string decoded = percent_decode_lossy(encoded);
    return decoded.empty() ? "index.html" : decoded;
}

std::string origin_of_address(std::string_view address)
{
    auto parsed = url::parse(address);
    if (!parsed)
        return "null";
    if (auto origin = parsed->origin(); !origin.opaque)
        return origin.serialize();
    // Custom schemes have opaque origins by the URL Standard, but the engine
    // sends scheme://host as the Origin of their pages; answer in kind.
    if (parsed->has_host() && !parsed->host().empty())
        return parsed->scheme() + "://" + parsed->host();
    return "null";
}

platform::SchemeResponse content_scheme_answer(
    std::string_view request_uri, const std::optional<std::string>& opened_address)
{
    platform::SchemeResponse response;
    response.status = 500;
    response.content_type = "text/plain";
    if (opened_address)
        response.headers.emplace_back("Access-Control-Allow-Origin", origin_of_address(*opened_address));
    std::string body = "asset not found: " + requested_asset_path(request_uri);
    response.body.assign(body.begin(), body.end());
    return response;
}

void register_content_scheme(platform::Shell& shell, OpenedAddressLookup opened_address)
{
    shell.register_scheme(
        std::string(content_scheme),
        [opened_address = std::move(opened_address)](
            platform::WebView* webview, platform::SchemeRequest request, platform::SchemeResponder respond) {
            std::optional<std::string> address;
            if (webview)
                address = opened_address(*webview);
            respond(content_scheme_answer(request.uri, address));
        },
        // Secure, so that the https hosted pages may reach it without a mixed-content block.
        true);
}

} // namespace pelmora::shell
