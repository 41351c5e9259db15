/*
 * Builds the text of a bundle's property list by appending to one string: a fixed XML head, key
 * and string pairs taken from the record or fixed here, a few boolean and nested entries written
 * out by hand, then the closing tags. The pairs go through one helper that escapes the value, so
 * text from the record can't break the markup.
 */
#include "platform/macos/info_plist.h"

namespace pelmora::platform::macos {

namespace {

// Quotes may stay as they are, because values land in element text and not in an attribute. The
// result is built in a single pass over the input, so an ampersand written here isn't escaped a
// second time: "R&D" grows from three characters to seven.
std::string escaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The key is written as given, so it must hold no markup characters; the callers here pass
// literals.
void add(std::string& out, std::string_view key, std::string_view value)
{
    out += "\t<key>";
    out += key;
    out += "</key>\n\t<string>";
    out += escaped(value);
    out += "</string>\n";
}

} // namespace

std::string info_plist(const BundleInfo& info)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                      "<plist version=\"1.0\">\n<dict>\n";
    add(out, "CFBundleDevelopmentRegion", "en");
    add(out, "CFBundleExecutable", info.name);
    add(out, "CFBundleIdentifier", info.identifier);
    add(out, "CFBundleInfoDictionaryVersion", "6.0");
    add(out, "CFBundleName", info.name);
    add(out, "CFBundleDisplayName", info.name);
    add(out, "CFBundlePackageType", "APPL");
    add(out, "CFBundleShortVersionString", info.version);
    add(out, "CFBundleVersion", info.version);
    add(out, "CFBundleIconFile", info.icon_file);
    add(out, "LSMinimumSystemVersion", info.minimum_system_version);
    add(out, "LSApplicationCategoryType", "public.app-category.productivity");
    if (!info.copyright.empty())
        add(out, "NSHumanReadableCopyright", info.copyright);
    // The Retina icon and text; the principal class is the shared application object.
    out += "\t<key>NSHighResolutionCapable</key>\n\t<true/>\n";
    add(out, "NSPrincipalClass", "NSApplication");
    out += "\t<key>NSSupportsAutomaticGraphicsSwitching</key>\n\t<true/>\n";
    // App Transport Security refuses plain http, loopback included on some
    // versions; development and test builds load http://127.0.0.1:PORT/.
    // Local addresses only: other http loads stay refused.
    out += "\t<key>NSAppTransportSecurity</key>\n\t<dict>\n"
           "\t\t<key>NSAllowsLocalNetworking</key>\n\t\t<true/>\n\t</dict>\n";
    out += "</dict>\n</plist>\n";
    return out;
}

} // namespace pelmora::platform::macos
