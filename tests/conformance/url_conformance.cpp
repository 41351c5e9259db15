// Runs every case of a URL test-data file (the web-platform-tests urltestdata.json format) through
// the parser and prints "N passed, M failed"; details of failing cases go to stderr.

#include "base/url.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace {

using Json = nlohmann::ordered_json;
using pelmora::url::Url;

std::optional<unsigned> read_hex4(std::string_view text, size_t at)
{
    if (at + 4 > text.size())
        return std::nullopt;
    unsigned value = 0;
    for (size_t i = at; i < at + 4; ++i) {
        char c = text[i];
        value <<= 4;
        if (c >= '0' && c <= '9')
            value |= static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            value |= static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            value |= static_cast<unsigned>(c - 'A' + 10);
        else
            return std::nullopt;
    }
    return value;
}

bool is_high_surrogate(unsigned u)
{
    return u >= 0xD800 && u <= 0xDBFF;
}
bool is_low_surrogate(unsigned u)
{
    return u >= 0xDC00 && u <= 0xDFFF;
}

// JSON strings may escape lone surrogates, which have no UTF-8 form. A browser turns them into
// U+FFFD when the string becomes a USVString; do the same before the JSON reader sees them.
std::string replace_lone_surrogate_escapes(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // Escapes have meaning only inside strings, so text between strings is copied unchanged.
    bool in_string = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (!in_string) {
            in_string = c == '"';
            out.push_back(c);
            continue;
        }
        if (c == '"') {
            in_string = false;
            out.push_back(c);
            continue;
        }
        if (c != '\\' || i + 1 >= text.size()) {
            out.push_back(c);
            continue;
        }
        if (text[i + 1] != 'u') {
            out.append(text.substr(i, 2));
            ++i;
            continue;
        }
        auto unit = read_hex4(text, i + 2);
        if (!unit) {
            out.append(text.substr(i, 2));
            ++i;
            continue;
        }
        // A proper pair takes twelve characters, six for each escape, and is kept whole because
        // together they encode one character.
        if (is_high_surrogate(*unit) && i + 12 <= text.size() && text.substr(i + 6, 2) == "\\u") {
            auto low = read_hex4(text, i + 8);
            if (low && is_low_surrogate(*low)) {
                out.append(text.substr(i, 12));
                // The loop's own increment adds the twelfth.
                i += 11;
                continue;
            }
        }
        if (is_high_surrogate(*unit) || is_low_surrogate(*unit))
            out += "\\uFFFD";
        else
            out.append(text.substr(i, 6));
        i += 5;
    }
    return out;
}

// Pairs a URL part with its getter. The name serves both as the key in the test data and as the
// label in the failure report.
struct Component {
    const char* name;
    std::function<std::string(const Url&)> get;
};

const std::array<Component, 11> components { {
    { "href", [](const Url& u) { return u.href(); } },
    { "origin", [](const Url& u) { return u.origin().serialize(); } },
    { "protocol", [](const Url& u) { return u.protocol(); } },
    { "username", [](const Url& u) { return u.username(); } },
    { "password", [](const Url& u) { return u.password(); } },
    { "host", [](const Url& u) { return u.host(); } },
    { "hostname", [](const Url& u) { return u.hostname(); } },
    { "port", [](const Url& u) { return u.port(); } },
    { "pathname", [](const Url& u) { return u.pathname(); } },
    { "search", [](const Url& u) { return u.search(); } },
    { "hash", [](const Url& u) { return u.hash(); } },
} };

// Returns an empty string when the case passes, otherwise what went wrong.
std::string run_case(const Json& test)
{
    // A missing or non-string input throws here; main catches that and counts the case as failed.
    std::string input = test.at("input").get<std::string>();
    std::optional<Url> base;
    // A null or absent base means that the input is parsed on its own.
    if (test.contains("base") && test.at("base").is_string()) {
        auto parsed_base = pelmora::url::parse(test.at("base").get<std::string>());
        // A base that does not parse fails the case even if the case expects a failure, since the
        // expectation is about the input.
        if (!parsed_base)
            return fmt::format("base failed to parse: {}", parsed_base.error());
        base = std::move(*parsed_base);
    }
    auto result = pelmora::url::parse(input, base ? &*base : nullptr);
    bool expect_failure = test.value("failure", false);
    // Cases that expect failure end here, with no components to compare.
    if (expect_failure)
        return result ? fmt::format("expected failure, got href {}", result->href()) : std::string();
    if (!result)
        return fmt::format("unexpected failure: {}", result.error());
    std::string problems;
    // Mismatches are gathered rather than returned at the first, so one report shows every part
    // that differs. Parts the case does not list are not checked.
    for (const auto& component : components) {
        if (!test.contains(component.name))
            continue;
        auto expected = test.at(component.name).get<std::string>();
        auto actual = component.get(*result);
        if (actual != expected)
            problems
                += fmt::format("\n    {}: expected \"{}\", got \"{}\"", component.name, expected, actual);
    }
    return problems;
}

} // namespace

int main(int argc, char** argv)
{
    // Default: the repository's copy, found relative to this source file.
    std::string path = argc > 1
        ? std::string(argv[1])
        : (std::filesystem::path(__FILE__).parent_path() / "data/url/urltestdata.json")
              .lexically_normal()
              .string();
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        fmt::print(stderr, "cannot open {}\n", path);
        return 2;
    }
    std::stringstream text;
    text << file.rdbuf();
    Json cases;
    // Unreadable data ends the run with status 2, which keeps it apart from status 1 for failed
    // cases.
    try {
        cases = Json::parse(replace_lone_surrogate_escapes(text.str()));
    } catch (const Json::exception& error) {
        fmt::print(stderr, "{}: {}\n", path, error.what());
        return 2;
    }
    size_t passed = 0;
    size_t failed = 0;
    // Plain strings between the cases are remarks in this format and count as neither passed nor
    // failed.
    for (const auto& test : cases) {
        if (test.is_string())
            continue;
        std::string problem;
        // Caught for each case, so that a malformed one is counted as failed and the rest still
        // run.
        try {
            problem = run_case(test);
        } catch (const Json::exception& error) {
            problem = fmt::format("malformed case: {}", error.what());
        }
        if (problem.empty()) {
            ++passed;
            continue;
        }
        ++failed;
        fmt::print(stderr, "FAIL input {} base {}: {}\n", test.value("input", Json()).dump(),
            test.value("base", Json()).dump(), problem);
    }
    fmt::print("{} passed, {} failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
