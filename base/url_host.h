#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

// Host parsing and serialisation for the URL parser; hosts are kept in their serialised form.
namespace pelmora::url {

using Ipv6Address = std::array<uint16_t, 8>;

// Parses a host (UTF-8, still percent-encoded) and returns its serialisation:
// "[v6]" for IPv6, dotted decimal for IPv4, the ASCII domain, or the encoded opaque host.
std::expected<std::string, std::string> parse_host(std::string_view input, bool is_opaque);

// UTS #46 processing with the options browsers use, then the forbidden-code-point check.
std::expected<std::string, std::string> domain_to_ascii(std::string_view domain);

bool ends_in_a_number(std::string_view domain);
std::expected<uint32_t, std::string> parse_ipv4(std::string_view input);
std::expected<Ipv6Address, std::string> parse_ipv6(std::string_view input);
std::string serialize_ipv4(uint32_t address);
std::string serialize_ipv6(const Ipv6Address& address);

bool is_forbidden_host_code_point(char32_t c);
bool is_forbidden_domain_code_point(char32_t c);

inline constexpr std::string_view invalid_ipv4_message = "invalid IPv4 address";
inline constexpr std::string_view invalid_ipv6_message = "invalid IPv6 address";
inline constexpr std::string_view invalid_domain_message = "invalid international domain name";
inline constexpr std::string_view forbidden_host_message = "invalid domain character";

} // namespace pelmora::url
