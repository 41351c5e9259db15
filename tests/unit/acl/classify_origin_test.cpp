#include <gtest/gtest.h>

#include "acl/admission.h"
#include "acl/call_origin.h"

namespace pelmora::acl {
namespace {

url::Url parsed(std::string_view address)
{
    auto result = url::parse(address);
    EXPECT_TRUE(result) << address;
    return result.value();
}

struct OriginCase {
    std::string_view page;
    std::optional<std::string_view> frontend; // nothing: no frontend address configured
    bool local;
};

constexpr std::string_view hosted = "https://app.pelmora.example/";

TEST(ClassifyOrigin, TellsTheAppsOwnPagesFromOthers)
{
    const OriginCase cases[] = {
        // Any path, query, fragment or credentials of the hosted origin.
        { "https://app.pelmora.example/", hosted, true },
        { "https://app.pelmora.example/deep/path?query=1#fragment", hosted, true },
        { "https://user:secret@app.pelmora.example/", hosted, true },
        { "https://APP.Pelmora.example/", hosted, true },
        // An explicit default port is the same origin; any other port is not.
        { "https://app.pelmora.example:443/", hosted, true },
        { "https://app.pelmora.example:8443/", hosted, false },
        { "https://app.pelmora.example:80/", hosted, false },
        // Other scheme, other host, look-alike host: remote.
        { "http://app.pelmora.example/", hosted, false },
        { "wss://app.pelmora.example/", hosted, false },
        { "https://elsewhere.example/", hosted, false },
        { "https://app.pelmora.example.evil.example/", hosted, false },
        { "https://pelmora.example/", hosted, false },
        { "about:blank", hosted, false },
        { "data:text/html,hello", hosted, false },
        { "file:///app.pelmora.example/", hosted, false },
        // The content scheme with host localhost is local, whatever the base.
        { "pelmora://localhost", hosted, true },
        { "pelmora://localhost/index.html?x#y", hosted, true },
        { "pelmora://localhost:8080/", hosted, true },
        { "pelmora://localhost", std::nullopt, true },
        { "pelmora://otherhost/", hosted, false },
        { "pelmora:localhost", hosted, false },
        { "pelmora:///localhost", hosted, false },
        // Without a frontend address the content root is the base.
        { "https://app.pelmora.example/", std::nullopt, false },
        // A base without a slash after its scheme's colon admits nothing, even a page
        // that would otherwise compare equal; a hostless base with a path list does.
        { "data:text/plain,other", "data:text/html,base", false },
        { "custom:/other", "custom:/base", true },
        { "custom:/other", "custom:base", false },
    };
    for (const OriginCase& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " against " + std::string(c.frontend.value_or("(content root)")));
        url::Url page = parsed(c.page);
        std::optional<url::Url> frontend;
        if (c.frontend)
            frontend = parsed(*c.frontend);
        CallOrigin origin = classify_origin(page, frontend ? &*frontend : nullptr);
        if (c.local) {
            EXPECT_EQ(origin, (CallOrigin { CallOrigin::Kind::Local, {} }));
        } else {
            EXPECT_EQ(origin, (CallOrigin { CallOrigin::Kind::Remote, page.href() }));
        }
    }
}

TEST(ClassifyOrigin, ContentRootAddressParses)
{
    url::Url root = parsed(content_root_address);
    EXPECT_EQ(root.scheme(), "pelmora");
    EXPECT_EQ(root.hostname(), "localhost");
}

// From the page address to the decision: a page that navigates away from the hosted
// origin loses access from its next call on.
TEST(ClassifyOrigin, DecidesCallsFromPageAddresses)
{
    url::Url frontend = parsed(hosted);
    struct PageCall {
        std::string_view page;
        std::string_view command;
        bool admitted;
    };
    const PageCall calls[] = {
        { "https://app.pelmora.example/settings?tab=2", "plugin:window|title", true },
        { "https://app.pelmora.example:443/", "plugin:window|title", true },
        { "https://app.pelmora.example:444/", "plugin:window|title", false },
        { "http://app.pelmora.example/", "plugin:window|title", false },
        { "https://elsewhere.example/", "plugin:window|title", false },
        { "https://elsewhere.example/", "do_something", false },
        { "https://app.pelmora.example/", "do_something", true },
        { "https://elsewhere.example/", "plugin:__PELMORA_CHANNEL__|fetch", true },
    };
    for (const PageCall& call : calls) {
        SCOPED_TRACE(std::string(call.page) + " " + std::string(call.command));
        CallOrigin origin = classify_origin(parsed(call.page), &frontend);
        auto admission = admit(call.command, "main", "main", origin);
        EXPECT_EQ(admission.has_value(), call.admitted);
        if (!admission) {
            EXPECT_EQ(admission.error(), not_allowed_message(call.command));
        }
    }
}

} // namespace
} // namespace pelmora::acl
