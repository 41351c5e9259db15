/*
 * Joins the stored URL components back into text without encoding or checking them again. href()
 * reuses host() and pathname(), but writes the query and fragment itself, because it keeps empty
 * ones that search() and hash() drop. origin() is the one accessor that runs the parser, and only
 * for blob URLs.
 */
#include "base/url.h"

#include "base/url_scheme.h"

#include <fmt/format.h>

// Serialisation of URL records and their origins, and the accessors built on them.
namespace pelmora::url {

std::string Origin::serialize() const
{
    if (opaque)
        return "null";
    std::string out = scheme + "://" + host;
    if (port)
        out += fmt::format(":{}", *port);
    return out;
}

bool Url::is_special() const
{
    return is_special_scheme(scheme_);
}

std::string Url::protocol() const
{
    return scheme_ + ":";
}

std::string Url::host() const
{
    if (!host_)
        return {};
    if (!port_)
        return *host_;
    return fmt::format("{}:{}", *host_, *port_);
}

std::string Url::hostname() const
{
    return host_.value_or(std::string());
}

std::string Url::port() const
{
    return port_ ? fmt::format("{}", *port_) : std::string();
}

std::string Url::pathname() const
{
    // An opaque path "x" is returned as "x", while a list holding "a" and "" gives "/a/".
    if (opaque_path_)
        return path_.empty() ? std::string() : path_[0];
    std::string out;
    for (const auto& segment : path_) {
        out.push_back('/');
        out += segment;
    }
    return out;
}

std::string Url::search() const
{
    // A query that is present but empty gives "" here, although href() still writes its '?'.
    if (!query_ || query_->empty())
        return {};
    return "?" + *query_;
}

std::string Url::hash() const
{
    if (!fragment_ || fragment_->empty())
        return {};
    return "#" + *fragment_;
}

std::string Url::href() const
{
    std::string out = scheme_ + ":";
    // Without a host, the segments "" and "a" are written as "/.//a" after the scheme.
    if (host_) {
        out += "//";
        // Either part is enough to need the '@': a password "pw" without a username gives ":pw@".
        if (includes_credentials()) {
            out += username_;
            if (!password_.empty())
                out += ":" + password_;
            out.push_back('@');
        }
        out += host();
    } else if (!opaque_path_ && path_.size() > 1 && path_[0].empty()) {
        // Without this, a path starting with an empty segment would read back as a host.
        out += "/.";
    }
    out += pathname();
    if (query_)
        out += "?" + *query_;
    if (fragment_)
        out += "#" + *fragment_;
    return out;
}

Origin Url::origin() const
{
    if (scheme_ == "blob") {
        // A blob URL's origin is that of the URL in its path, when that is an http(s) URL.
        auto inner = parse(pathname());
        // Only http and https are followed, so a blob URL inside another blob URL gets an opaque
        // origin and the recursion ends after one level.
        if (inner && (inner->scheme_ == "http" || inner->scheme_ == "https"))
            return inner->origin();
        return Origin {};
    }
    if (scheme_ == "ftp" || scheme_ == "http" || scheme_ == "https" || scheme_ == "ws" || scheme_ == "wss")
        return Origin {
            .opaque = false, .scheme = scheme_, .host = host_.value_or(std::string()), .port = port_
        };
    return Origin {};
}

bool same_scheme_host_port(const Url& a, const Url& b)
{
    // hostname() gives "" for both a missing and an empty host, so has_host() is compared as well
    // to keep them apart.
    return a.scheme() == b.scheme() && a.has_host() == b.has_host() && a.hostname() == b.hostname()
        && a.port_number() == b.port_number();
}

} // namespace pelmora::url
