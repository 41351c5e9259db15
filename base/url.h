#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelmora::url {

// Tuple origin; an opaque origin serialises as "null" and equals only itself by value here,
// so callers comparing access must check `opaque` first.
struct Origin {
    bool opaque { true };
    std::string scheme;
    std::string host;
    std::optional<uint16_t> port;

    std::string serialize() const;
    bool operator==(const Origin&) const = default;
};

// A parsed URL record. Components are stored already percent-encoded and normalised,
// so accessors only assemble strings.
class Url {
public:
    std::string href() const;
    std::string protocol() const;
    const std::string& scheme() const { return scheme_; }
    std::string username() const { return username_; }
    std::string password() const { return password_; }
    std::string host() const;
    std::string hostname() const;
    std::string port() const;
    std::optional<uint16_t> port_number() const { return port_; }
    std::string pathname() const;
    std::string search() const;
    std::string hash() const;
    bool has_host() const { return host_.has_value(); }
    bool is_special() const;
    bool has_opaque_path() const { return opaque_path_; }
    Origin origin() const;

private:
    friend class Parser;

    bool includes_credentials() const { return !username_.empty() || !password_.empty(); }
    void shorten_path();

    std::string scheme_;
    std::string username_;
    std::string password_;
    std::optional<std::string> host_; // serialised host (domain, [ipv6], dotted ipv4, opaque)
    std::optional<uint16_t> port_;
    bool opaque_path_ { false };
    std::vector<std::string> path_; // one entry holding the whole path when opaque_path_
    std::optional<std::string> query_;
    std::optional<std::string> fragment_;
};

// The basic URL parser. Input is UTF-8; invalid sequences are read as U+FFFD, as a browser does.
std::expected<Url, std::string> parse(std::string_view input, const Url* base = nullptr);

// Same scheme, host and port after normalisation (an explicit default port equals an absent one).
bool same_scheme_host_port(const Url& a, const Url& b);

} // namespace pelmora::url
