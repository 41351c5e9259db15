#include "base/url.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace pelmora::url {
namespace {

Url must_parse(std::string_view input, const Url* base = nullptr)
{
    auto parsed = parse(input, base);
    EXPECT_TRUE(parsed.has_value()) << input << ": " << (parsed ? "" : parsed.error());
    return parsed.value_or(Url {});
}

struct SameOriginCase {
    const char* a;
    const char* b;
    bool same;
};

TEST(SameSchemeHostPort, ComparesNormalisedSchemeHostAndPort)
{
    const SameOriginCase cases[] = {
        { "https://app.pelmora.example", "https://app.pelmora.example/projects/42?tab=files#top", true },
        { "https://app.pelmora.example:443/", "https://app.pelmora.example/", true },
        { "HTTPS://APP.Pelmora.Example/", "https://app.pelmora.example/", true },
        { "https://user:secret@app.pelmora.example/", "https://app.pelmora.example/", true },
        { "http://127.0.0.1:80/", "http://127.0.0.1/", true },
        { "http://0x7f.1:47811/", "http://127.0.0.1:47811/", true },
        { "http://app.pelmora.example/", "https://app.pelmora.example/", false },
        { "https://app.pelmora.example:8443/", "https://app.pelmora.example/", false },
        { "https://app.pelmora.example:80/", "https://app.pelmora.example/", false },
        { "http://127.0.0.1:47811", "http://127.0.0.1:47812", false },
        { "https://evil.example/", "https://app.pelmora.example/", false },
        { "https://app.pelmora.example.evil.example/", "https://app.pelmora.example/", false },
        { "pelmora://localhost/index.html", "pelmora://localhost", true },
        { "pelmora://localhost", "pelmora://other", false },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(same_scheme_host_port(must_parse(c.a), must_parse(c.b)), c.same) << c.a << " vs " << c.b;
        EXPECT_EQ(same_scheme_host_port(must_parse(c.b), must_parse(c.a)), c.same) << c.b << " vs " << c.a;
    }
}

TEST(Origin, TupleForNetworkSchemesAndNullOtherwise)
{
    auto hosted = must_parse("https://app.pelmora.example:443/projects/42").origin();
    EXPECT_FALSE(hosted.opaque);
    EXPECT_EQ(hosted.scheme, "https");
    EXPECT_EQ(hosted.host, "app.pelmora.example");
    EXPECT_EQ(hosted.port, std::nullopt);
    EXPECT_EQ(hosted.serialize(), "https://app.pelmora.example");
    EXPECT_EQ(hosted, must_parse("https://app.pelmora.example").origin());

    EXPECT_EQ(must_parse("http://127.0.0.1:47811/x").origin().serialize(), "http://127.0.0.1:47811");
    EXPECT_EQ(must_parse("http://[0:0::1]:8080/").origin().serialize(), "http://[::1]:8080");
    EXPECT_NE(must_parse("http://127.0.0.1:47811").origin(), must_parse("http://127.0.0.1:47812").origin());

    for (const char* opaque :
        { "pelmora://localhost", "file:///etc/hosts", "data:text/plain,x", "about:blank" }) {
        auto origin = must_parse(opaque).origin();
        EXPECT_TRUE(origin.opaque) << opaque;
        EXPECT_EQ(origin.serialize(), "null") << opaque;
    }
}

struct ResolveCase {
    const char* input;
    const char* href;
};

TEST(Parse, ResolvesRelativeReferencesAgainstTheHostedAddress)
{
    auto base = must_parse("https://app.pelmora.example/");
    const ResolveCase cases[] = {
        { "settings", "https://app.pelmora.example/settings" },
        { "index.html", "https://app.pelmora.example/index.html" },
        { "/a/../b/./c", "https://app.pelmora.example/b/c" },
        { "../../escape", "https://app.pelmora.example/escape" },
        { "?tab=files", "https://app.pelmora.example/?tab=files" },
        { "#top", "https://app.pelmora.example/#top" },
        { "//other.example/p", "https://other.example/p" },
        { "https://other.example/x?y#z", "https://other.example/x?y#z" },
        { "\\settings\\profile", "https://app.pelmora.example/settings/profile" },
        { "a b/ü", "https://app.pelmora.example/a%20b/%C3%BC" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(must_parse(c.input, &base).href(), c.href) << c.input;

    auto page = must_parse("https://app.pelmora.example/projects/42?tab=files#top");
    EXPECT_EQ(must_parse("files", &page).href(), "https://app.pelmora.example/projects/files");
    EXPECT_EQ(
        must_parse("#bottom", &page).href(), "https://app.pelmora.example/projects/42?tab=files#bottom");
    EXPECT_EQ(must_parse("", &page).href(), "https://app.pelmora.example/projects/42?tab=files");
}

TEST(Parse, ResolvesAgainstTheContentRoot)
{
    auto root = must_parse("pelmora://localhost");
    EXPECT_FALSE(root.is_special());
    EXPECT_TRUE(root.has_host());
    EXPECT_EQ(root.pathname(), "");
    EXPECT_EQ(must_parse("index.html", &root).href(), "pelmora://localhost/index.html");
    EXPECT_EQ(must_parse("sub/page.html?q", &root).href(), "pelmora://localhost/sub/page.html?q");
}

TEST(Parse, ExposesComponents)
{
    auto url = must_parse(" https://User:P%40ss@App.Pelmora.Example:8443/projects/42?tab=files#top\n");
    EXPECT_EQ(url.href(), "https://User:P%40ss@app.pelmora.example:8443/projects/42?tab=files#top");
    EXPECT_EQ(url.protocol(), "https:");
    EXPECT_EQ(url.scheme(), "https");
    EXPECT_EQ(url.username(), "User");
    EXPECT_EQ(url.password(), "P%40ss");
    EXPECT_EQ(url.host(), "app.pelmora.example:8443");
    EXPECT_EQ(url.hostname(), "app.pelmora.example");
    EXPECT_EQ(url.port(), "8443");
    EXPECT_EQ(url.port_number(), std::optional<uint16_t>(8443));
    EXPECT_EQ(url.pathname(), "/projects/42");
    EXPECT_EQ(url.search(), "?tab=files");
    EXPECT_EQ(url.hash(), "#top");
    EXPECT_TRUE(url.is_special());
    EXPECT_FALSE(url.has_opaque_path());

    auto mail = must_parse("mailto:someone@pelmora.example");
    EXPECT_TRUE(mail.has_opaque_path());
    EXPECT_FALSE(mail.has_host());
    EXPECT_EQ(mail.pathname(), "someone@pelmora.example");

    auto file = must_parse("file:///tmp/x");
    EXPECT_TRUE(file.has_host());
    EXPECT_EQ(file.hostname(), "");
}

TEST(Parse, EncodesOnlyTheSpaceBeforeQueryOrFragmentInOpaquePaths)
{
    const ResolveCase cases[] = {
        { "data:space ?query", "data:space%20?query" },
        { "sc:two  #fragment", "sc:two %20#fragment" },
        { "sc:inner space", "sc:inner space" },
        { "sc:trailing \t ", "sc:trailing" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(must_parse(c.input).href(), c.href) << c.input;
}

struct FailureCase {
    const char* input;
    const char* message;
};

TEST(Parse, ReportsFailuresAsValues)
{
    const FailureCase cases[] = {
        { "settings", "relative URL without a base" },
        { "", "relative URL without a base" },
        { "https://", "empty host" },
        { "https://user@/x", "empty host" },
        { "http://example.com:65536/", "invalid port number" },
        { "http://example.com:8o/", "invalid port number" },
        { "http://[::1/", "invalid IPv6 address" },
        { "http://[1:2:3:4:5:6:7:8:9]/", "invalid IPv6 address" },
        { "http://256.0.0.1/", "invalid IPv4 address" },
        { "http://a.b.xn--a/", "invalid international domain name" },
        { "http://exa mple.com/", "invalid domain character" },
        { "sc://a^b/", "invalid domain character" },
    };
    for (const auto& c : cases) {
        auto parsed = parse(c.input);
        ASSERT_FALSE(parsed.has_value()) << c.input << " parsed as " << parsed->href();
        EXPECT_EQ(parsed.error(), c.message) << c.input;
    }
}

} // namespace
} // namespace pelmora::url
