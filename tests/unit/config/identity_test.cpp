/*
 * Checks what the application is identified and set up by: its fixed names and icon files, the
 * parsing and ordering of versions, the built-in window icon, and the context that build_context()
 * makes from a hosted address. That context joins the package details, the icon and the main
 * window's settings, or is replaced by an error that quotes the address. The expected values are
 * written out here, so changing a default means changing these tests too.
 */
#include "base/semver.h"
#include "config/context.h"
#include "config/default_icon.h"
#include "config/hosted_address.h"
#include "config/identity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace pelmora::config {
namespace {

TEST(Identity, FixedTexts)
{
    EXPECT_EQ(product_name, "Pelmora");
    // Three dots in 25 characters make four parts, the last of them `pelmora`.
    EXPECT_EQ(identifier.size(), 25u);
    EXPECT_EQ(std::count(identifier.begin(), identifier.end(), '.'), 3);
    EXPECT_TRUE(identifier.ends_with(".pelmora"));
    // size() counts bytes. The dash looked for on the next line takes three of the 70, so the text
    // has fewer characters than that.
    EXPECT_EQ(description.size(), 70u);
    EXPECT_NE(description.find("\xE2\x80\x94"), std::string_view::npos); // U+2014
    EXPECT_EQ(package_name, "app");
    // The icon paths are relative to the source root, so this test needs the source tree at run
    // time and a build that defines PELMORA_SOURCE_DIR.
    for (auto path : icon_list)
        EXPECT_TRUE(std::ifstream(std::string(PELMORA_SOURCE_DIR) + "/" + std::string(path)).good()) << path;
}

TEST(Semver, Parse)
{
    struct Case {
        const char* text;
        const char* error_start; // nullptr: parses and prints back unchanged
    };
    // A leading zero is refused in the three numbers and in a numeric pre-release identifier
    // (`-01`), but allowed in build metadata (`+build.007`). Hyphens are ordinary identifier
    // characters, so `x-y-z` and even `--` are accepted. 18446744073709551616 is 2^64, one more
    // than a 64-bit unsigned number can hold.
    const std::vector<Case> cases {
        { "0.1.0", nullptr },
        { "1.2.3-rc.1+build.007", nullptr },
        { "1.0.0-x-y-z.--", nullptr },
        { "01.1.0", "invalid version `01.1.0`: major number `01` has a leading zero" },
        { "1.1", "invalid version `1.1`: expected major.minor.patch" },
        { "v0.1.0", "invalid version `v0.1.0`: major number `v0` is not a decimal number" },
        { "1.0.0-01",
            "invalid version `1.0.0-01`: numeric identifier `01` in pre-release has a leading zero" },
        { "1.0.0-", "invalid version `1.0.0-`: empty identifier in pre-release" },
        { "1.0.0+a..b", "invalid version `1.0.0+a..b`: empty identifier in build metadata" },
        { "1.0.0-a_b", "invalid version `1.0.0-a_b`: unexpected character `_` in pre-release" },
        { "18446744073709551616.0.0",
            "invalid version `18446744073709551616.0.0`: major number `18446744073709551616` is too large" },
    };
    for (const auto& c : cases) {
        auto version = semver::parse(c.text);
        if (!c.error_start) {
            ASSERT_TRUE(version) << c.text << ": " << version.error();
            EXPECT_EQ(version->to_string(), c.text);
        } else {
            ASSERT_FALSE(version) << c.text;
            // The whole message is compared, not just its start.
            EXPECT_EQ(version.error(), c.error_start);
        }
    }
    auto v = *semver::parse("0.1.0");
    EXPECT_EQ(v, (semver::Version { 0, 1, 0, "", "" }));
}

// Numeric identifiers compare as numbers (`beta.2` before `beta.11`) and rank below words
// (`alpha.1` before `alpha.beta`). With an equal beginning the shorter list comes first, and a
// pre-release comes before its release.
TEST(Semver, Precedence)
{
    // Ascending, as the versioning rules list them.
    const std::vector<const char*> order { "1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta",
        "1.0.0-beta.2", "1.0.0-beta.11", "1.0.0-rc.1", "1.0.0", "1.0.1", "1.1.0", "2.0.0" };
    for (size_t i = 0; i + 1 < order.size(); ++i)
        EXPECT_TRUE(semver::compare_precedence(*semver::parse(order[i]), *semver::parse(order[i + 1])) < 0)
            << order[i] << " < " << order[i + 1];
    // Build metadata takes no part in precedence: these two rank as equal although their texts
    // differ.
    EXPECT_TRUE(semver::compare_precedence(*semver::parse("1.0.0+a"), *semver::parse("1.0.0+b")) == 0);
}

TEST(DefaultIcon, IsTheSmallIconOfTheSet)
{
    auto first = default_window_icon();
    auto second = default_window_icon();
    EXPECT_EQ(first.width, 32u);
    EXPECT_EQ(first.height, 32u);
    EXPECT_EQ(first.rgba, second.rgba); // handed out without copying

    auto pixel = [&](uint32_t x, uint32_t y) {
        // Four bytes to a pixel, rows packed without padding: pixel (11, 16) starts at byte (16 *
        // 32 + 11) * 4 = 2092.
        const uint8_t* p = first.rgba + (y * 32 + x) * 4;
        return platform::Rgba { p[0], p[1], p[2], p[3] };
    };
    EXPECT_EQ(pixel(0, 0).alpha, 0); // rounded corner
    // Inside the bowl of the "P": the deep teal of the background square.
    auto teal = pixel(16, 16);
    EXPECT_NEAR(teal.red, 0x0b, 3);
    EXPECT_NEAR(teal.green, 0x5d, 3);
    EXPECT_NEAR(teal.blue, 0x66, 3);
    EXPECT_EQ(teal.alpha, 255);
    EXPECT_EQ(pixel(11, 16), (platform::Rgba { 255, 255, 255, 255 })); // the stem of the "P"
}

TEST(Context, BuildsFromTheHostedAddress)
{
    auto context = build_context("https://app.pelmora.example/");
    ASSERT_TRUE(context) << context.error();
    EXPECT_EQ(context->package.name, "Pelmora");
    EXPECT_EQ(context->package.version.to_string(), "0.1.0");
    EXPECT_EQ(context->package.authors, "Quellbrook Technologies");
    EXPECT_EQ(context->frontend().href(), "https://app.pelmora.example/");
    EXPECT_EQ(context->development().href(), "https://app.pelmora.example/");
    // Compares pointers: the context refers to the built-in pixels and holds no copy of its own.
    EXPECT_EQ(context->default_icon.rgba, default_window_icon().rgba);

    // ASSERT, so that the test stops before it asks for the main window of a list with the wrong
    // size.
    ASSERT_EQ(context->settings.windows.size(), 1u);
    const auto& main = context->main_window();
    EXPECT_EQ(main.label, "main");
    EXPECT_EQ(main.title, "Pelmora");
    EXPECT_EQ(main.url.kind, WindowUrl::Kind::External);
    EXPECT_EQ(main.url.target.href(), "https://app.pelmora.example/");
    EXPECT_TRUE(main.center && main.create && main.resizable && main.visible && main.focus);
    EXPECT_EQ(main.width, 1280);
    EXPECT_EQ(main.height, 800);
    EXPECT_EQ(main.min_width, 960);
    EXPECT_EQ(main.min_height, 600);
    EXPECT_FALSE(main.max_width || main.max_height || main.devtools || main.x || main.y);

    const auto& security = context->settings.security;
    EXPECT_FALSE(
        security.content_security_policy || security.freeze_prototype || security.local_file_scheme_enabled);
    EXPECT_EQ(security.pattern, ContentPattern::Plain);
    EXPECT_EQ(context->settings.packaging.icons.size(), 5u);
}

TEST(Context, BuildSettingAddressBuilds)
{
    // Without an argument the address comes from hosted_address(), so this fails when a build is
    // set up with an address that does not parse.
    auto context = build_context();
    ASSERT_TRUE(context) << context.error();
    // `value` keeps the address as it was written, while `target` holds the parsed URL.
    EXPECT_EQ(context->main_window().url.value, hosted_address());
}

TEST(Context, BadHostedAddressFails)
{
    // One address has no scheme, one has a space in its host, and one is empty.
    for (const char* bad : { "app.pelmora.example", "https://exa mple.com/", "" }) {
        auto context = build_context(bad);
        ASSERT_FALSE(context) << bad;
        // Only the beginning is fixed; the reason after the colon is left open.
        EXPECT_TRUE(context.error().starts_with("invalid hosted address `" + std::string(bad) + "`: "))
            << context.error();
    }
}

} // namespace
} // namespace pelmora::config
