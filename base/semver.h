#pragma once

// Semantic versions (major.minor.patch, optional pre-release and build parts) as the
// semantic-versioning rules 2.0.0 define them.

#include <compare>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace pelmora::semver {

struct Version {
    uint64_t major { 0 };
    uint64_t minor { 0 };
    uint64_t patch { 0 };
    std::string pre_release; // dot-separated identifiers after "-", empty when absent
    std::string build; // dot-separated identifiers after "+", empty when absent

    // "1.2.3", "1.2.3-rc.1", "1.2.3-rc.1+build.5"
    std::string to_string() const;

    bool operator==(const Version&) const = default;
};

// Fails with "invalid version `{text}`: {reason}".
std::expected<Version, std::string> parse(std::string_view text);

// Version precedence: build metadata is ignored; a pre-release sorts before its release;
// numeric identifiers compare as numbers and below alphanumeric ones.
std::strong_ordering compare_precedence(const Version& a, const Version& b);

} // namespace pelmora::semver
