#include "shell/content_scheme.h"

#include "platform/headless/shell_impl.h"

#include <gtest/gtest.h>

namespace pelmora::shell {
namespace {

using platform::headless::ShellImpl;

TEST(ContentScheme, RequestedPathIsDecodedWithoutItsLeadingSlash)
{
    const std::pair<std::string, std::string> cases[] = {
        { "pelmora://localhost/", "index.html" }, { "pelmora://localhost", "index.html" },
        { "pelmora://localhost/assets/app%20one.js?v=1#top", "assets/app one.js" },
        { "pelmora://localhost/%2Fetc%2Fpasswd", "/etc/passwd" },
        { "pelmora://localhost/caf%C3%A9", "caf\xC3\xA9" },
        { "pelmora://localhost/bad%FF", "bad\xEF\xBF\xBD" }, // invalid UTF-8 becomes U+FFFD
    };
    for (const auto& [uri, path] : cases)
        EXPECT_EQ(requested_asset_path(uri), path) << uri;
}

TEST(ContentScheme, OriginOfTheOpenedAddress)
{
    EXPECT_EQ(origin_of_address("https://app.example/deep/page?q=1"), "https://app.example");
    EXPECT_EQ(origin_of_address("https://app.example:443/"), "https://app.example");
    EXPECT_EQ(origin_of_address("http://127.0.0.1:8080/"), "http://127.0.0.1:8080");
    EXPECT_EQ(origin_of_address("pelmora://localhost/index.html"), "pelmora://localhost");
    EXPECT_EQ(origin_of_address("about:blank"), "null");
}

TEST(ContentScheme, EveryRequestFailsWith500AndTheWebViewOrigin)
{
    ShellImpl shell;
    register_content_scheme(shell, [](const platform::WebView& webview) -> std::optional<std::string> {
        if (webview.label() == "main")
            return "https://app.example:8443/start";
        return std::nullopt;
    });
    EXPECT_EQ(shell.registered_schemes(), std::vector<std::string> { "pelmora" });
    EXPECT_TRUE(shell.scheme_is_secure("pelmora"));

    auto* window = *shell.create_window(platform::headless::window_params("main"), {});
    auto* webview = *window->create_webview(
        platform::headless::webview_params("main", "https://app.example:8443/start"));

    auto call = shell.inject_scheme_request(
        "pelmora", webview, { .method = "POST", .uri = "pelmora://localhost/x%20y.png", .body = { { 1 } } });
    ASSERT_TRUE(call);
    auto answer = call->take();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 500);
    EXPECT_EQ(answer->content_type, "text/plain");
    EXPECT_EQ(answer->headers,
        (platform::HeaderList { { "Access-Control-Allow-Origin", "https://app.example:8443" } }));
    EXPECT_EQ(std::string(answer->body.begin(), answer->body.end()), "asset not found: x y.png");
    EXPECT_EQ(call->body_reads(), 0);

    // The requesting web view is gone: the answer still comes, without the header.
    auto orphan = shell.inject_scheme_request("pelmora", nullptr, { .uri = "pelmora://localhost/" });
    answer = orphan->take();
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->headers.empty());
    EXPECT_EQ(std::string(answer->body.begin(), answer->body.end()), "asset not found: index.html");
}

} // namespace
} // namespace pelmora::shell
