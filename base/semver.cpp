/*
 * Parses version text into three numbers plus optional pre-release and build strings, writes it
 * back, and orders versions by precedence. Parsing cuts suffixes off the end, build before
 * pre-release, and reads the rest as the numbers; the first failed check becomes the error.
 * Comparison relies on those checks, above all on numeric pre-release identifiers having no
 * leading zeros.
 */
#include "base/semver.h"

#include <charconv>
#include <optional>
#include <vector>

#include <fmt/format.h>

namespace pelmora::semver {

namespace {

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

bool is_identifier_char(char c)
{
    return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// The empty string does not count as digits, although the loop alone would let it through.
bool all_digits(std::string_view s)
{
    for (char c : s)
        if (!is_digit(c))
            return false;
    return !s.empty();
}

// Empty parts are kept: "a..b" gives "a", "" and "b", and empty input gives one empty part, so
// callers can refuse stray dots. The parts are views into the caller's text, which must outlive
// them.
std::vector<std::string_view> split_dots(std::string_view s)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        auto dot = s.find('.', start);
        parts.push_back(
            s.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos)
            return parts;
        start = dot + 1;
    }
}

// A numeric field: digits only, no leading zero unless it is "0", fits 64 bits.
std::expected<uint64_t, std::string> read_number(std::string_view s, std::string_view what)
{
    if (s.empty())
        return std::unexpected(fmt::format("empty {} number", what));
    if (!all_digits(s))
        return std::unexpected(fmt::format("{} number `{}` is not a decimal number", what, s));
    if (s.size() > 1 && s.front() == '0')
        return std::unexpected(fmt::format("{} number `{}` has a leading zero", what, s));
    uint64_t value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // Only digits get this far, so overflow is what fails here: 18446744073709551615 passes,
    // 18446744073709551616 does not.
    if (ec != std::errc {} || end != s.data() + s.size())
        return std::unexpected(fmt::format("{} number `{}` is too large", what, s));
    return value;
}

// Returns the reason for refusal, or nothing when the list is well formed. The leading-zero rule
// applies only under `numeric_rules`, so 1.0.0+01 passes while 1.0.0-01 fails.
std::optional<std::string> check_identifiers(std::string_view s, std::string_view what, bool numeric_rules)
{
    for (auto identifier : split_dots(s)) {
        if (identifier.empty())
            return fmt::format("empty identifier in {}", what);
        for (char c : identifier)
            if (!is_identifier_char(c))
                return fmt::format("unexpected character `{}` in {}", c, what);
        if (numeric_rules && all_digits(identifier) && identifier.size() > 1 && identifier.front() == '0')
            return fmt::format("numeric identifier `{}` in {} has a leading zero", identifier, what);
    }
    return std::nullopt;
}

std::strong_ordering compare_identifier(std::string_view a, std::string_view b)
{
    bool a_numeric = all_digits(a);
    bool b_numeric = all_digits(b);
    if (a_numeric && b_numeric) {
        // No leading zeros, so the longer one is the larger number.
        if (a.size() != b.size())
            return a.size() <=> b.size();
        // Digit strings of equal length sort as text just as they do as numbers, so identifiers
        // too large for 64 bits need no conversion.
        return a.compare(b) <=> 0;
    }
    if (a_numeric != b_numeric)
        return a_numeric ? std::strong_ordering::less : std::strong_ordering::greater;
    return a.compare(b) <=> 0;
}

} // namespace

std::string Version::to_string() const
{
    std::string out = fmt::format("{}.{}.{}", major, minor, patch);
    if (!pre_release.empty())
        out += "-" + pre_release;
    if (!build.empty())
        out += "+" + build;
    return out;
}

std::expected<Version, std::string> parse(std::string_view text)
{
    auto fail = [&](std::string reason) {
        return std::unexpected(fmt::format("invalid version `{}`: {}", text, reason));
    };
    std::string_view rest = text;
    Version version;

    // Build metadata comes off first because it may hold a hyphen: in 1.0.0+a-b the hyphen must
    // not start a pre-release.
    if (auto plus = rest.find('+'); plus != std::string_view::npos) {
        auto build = rest.substr(plus + 1);
        if (auto bad = check_identifiers(build, "build metadata", false))
            return fail(*bad);
        version.build = std::string(build);
        rest = rest.substr(0, plus);
    }
    // Only the first hyphen separates; later ones belong to the pre-release, so 1.0.0-a-b yields
    // "a-b".
    if (auto dash = rest.find('-'); dash != std::string_view::npos) {
        auto pre = rest.substr(dash + 1);
        if (auto bad = check_identifiers(pre, "pre-release", true))
            return fail(*bad);
        version.pre_release = std::string(pre);
        rest = rest.substr(0, dash);
    }

    auto core = split_dots(rest);
    if (core.size() != 3)
        return fail("expected major.minor.patch");
    static constexpr std::string_view names[] = { "major", "minor", "patch" };
    uint64_t* slots[] = { &version.major, &version.minor, &version.patch };
    for (size_t i = 0; i < 3; ++i) {
        auto number = read_number(core[i], names[i]);
        if (!number)
            return fail(number.error());
        *slots[i] = *number;
    }
    return version;
}

// Build metadata takes no part, so 1.0.0+a and 1.0.0+b compare equal.
std::strong_ordering compare_precedence(const Version& a, const Version& b)
{
    if (auto c = a.major <=> b.major; c != 0)
        return c;
    if (auto c = a.minor <=> b.minor; c != 0)
        return c;
    if (auto c = a.patch <=> b.patch; c != 0)
        return c;
    // False orders before true, so a version without a pre-release ranks above one with it:
    // 1.0.0-rc comes before 1.0.0.
    if (a.pre_release.empty() || b.pre_release.empty())
        return a.pre_release.empty() <=> b.pre_release.empty();
    auto left = split_dots(a.pre_release);
    auto right = split_dots(b.pre_release);
    for (size_t i = 0; i < left.size() && i < right.size(); ++i)
        if (auto c = compare_identifier(left[i], right[i]); c != 0)
            return c;
    // The shared identifiers all matched, so the longer list ranks higher: "alpha" comes before
    // "alpha.1".
    return left.size() <=> right.size();
}

} // namespace pelmora::semver
