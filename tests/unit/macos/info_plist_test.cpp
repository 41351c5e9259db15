#include "platform/macos/info_plist.h"

#include <gtest/gtest.h>

namespace pelmora::platform::macos {
namespace {

// The value that follows `<key>key</key>`, or "(absent)".
std::string value_of(const std::string& plist, std::string_view key)
{
    std::string marker = "<key>" + std::string(key) + "</key>\n\t<string>";
    auto at = plist.find(marker);
    if (at == std::string::npos)
        return "(absent)";
    at += marker.size();
    return plist.substr(at, plist.find("</string>", at) - at);
}

TEST(InfoPlist, TheBundleSaysWhatTheIdentityRecordSays)
{
    std::string plist = info_plist({
        .identifier = "com.example.app",
        .name = "Pelmora",
        .version = "0.1.0",
        .minimum_system_version = "11.0",
        .icon_file = "icon.icns",
        .copyright = "",
    });
    const std::vector<std::pair<std::string_view, std::string_view>> expected {
        { "CFBundleIdentifier", "com.example.app" },
        { "CFBundleExecutable", "Pelmora" },
        { "CFBundleName", "Pelmora" },
        { "CFBundleShortVersionString", "0.1.0" },
        { "CFBundleVersion", "0.1.0" },
        { "LSMinimumSystemVersion", "11.0" },
        { "CFBundleIconFile", "icon.icns" },
        { "CFBundlePackageType", "APPL" },
        { "NSPrincipalClass", "NSApplication" },
        { "NSHumanReadableCopyright", "(absent)" },
    };
    for (const auto& [key, value] : expected)
        EXPECT_EQ(value_of(plist, key), value) << key;
    // Loopback http (the development and test builds' address) passes App Transport Security.
    EXPECT_NE(plist.find("\t<key>NSAppTransportSecurity</key>\n\t<dict>\n"
                         "\t\t<key>NSAllowsLocalNetworking</key>\n\t\t<true/>\n\t</dict>\n"),
        std::string::npos);
    EXPECT_EQ(plist.find("NSAllowsArbitraryLoads"), std::string::npos);
    EXPECT_TRUE(plist.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"));
    EXPECT_TRUE(plist.ends_with("</dict>\n</plist>\n"));
}

TEST(InfoPlist, TextIsEscaped)
{
    std::string plist = info_plist({ .identifier = "a.b",
        .name = "R&D <Tools>",
        .version = "1",
        .minimum_system_version = "11.0",
        .icon_file = "i.icns",
        .copyright = "© A & B" });
    EXPECT_EQ(value_of(plist, "CFBundleName"), "R&amp;D &lt;Tools&gt;");
    EXPECT_EQ(value_of(plist, "NSHumanReadableCopyright"), "© A &amp; B");
}

} // namespace
} // namespace pelmora::platform::macos
