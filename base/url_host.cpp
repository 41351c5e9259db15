/*
 * Turns the host part of a URL into the one text form in which it is stored. The first character
 * and the opaque flag choose the path: a bracket means IPv6, an opaque host is only checked and
 * percent-encoded, and other input is decoded, mapped to an ASCII domain and then tested for being
 * an IPv4 address. Failures come back as message strings.
 */
#include "base/url_host.h"

#include "base/url_percent_encode.h"
#include "base/utf8.h"

namespace pelmora::url {

namespace {

std::expected<std::string, std::string> parse_opaque_host(std::string_view input)
{
    std::string out;
    out.reserve(input.size());
    for (char32_t c : utf8::decode_lossy(input)) {
        // '%' is not in this set, nor in the encode set below, so existing escapes stay as they
        // are: "a%20b" comes out unchanged.
        if (is_forbidden_host_code_point(c))
            return std::unexpected(std::string(forbidden_host_message));
        append_percent_encoded(out, c, EncodeSet::C0Control);
    }
    return out;
}

} // namespace

bool is_forbidden_host_code_point(char32_t c)
{
    switch (c) {
    case 0x00:
    case '\t':
    case '\n':
    case '\r':
    case ' ':
    case '#':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '|':
        return true;
    default:
        return false;
    }
}

bool is_forbidden_domain_code_point(char32_t c)
{
    return is_forbidden_host_code_point(c) || c <= 0x1F || c == '%' || c == 0x7F;
}

std::expected<std::string, std::string> parse_host(std::string_view input, bool is_opaque)
{
    if (!input.empty() && input.front() == '[') {
        if (input.size() < 2 || input.back() != ']')
            return std::unexpected(std::string(invalid_ipv6_message));
        auto address = parse_ipv6(input.substr(1, input.size() - 2));
        if (!address)
            return std::unexpected(address.error());
        // Appending (rather than "[" + ...) sidesteps a false -Wrestrict warning in g++ 12.
        std::string bracketed(1, '[');
        bracketed += serialize_ipv6(*address);
        bracketed.push_back(']');
        return bracketed;
    }
    if (is_opaque)
        return parse_opaque_host(input);

    auto domain = utf8::sanitize_lossy(percent_decode_bytes(input));
    auto ascii_domain = domain_to_ascii(domain);
    if (!ascii_domain)
        return ascii_domain;
    if (ends_in_a_number(*ascii_domain)) {
        auto address = parse_ipv4(*ascii_domain);
        if (!address)
            return std::unexpected(address.error());
        return serialize_ipv4(*address);
    }
    return ascii_domain;
}

} // namespace pelmora::url
