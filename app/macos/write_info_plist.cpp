// Writes Pelmora.app's Info.plist (the path in argv[1]) from the identity record.
// A build tool of the macOS bundle, run by CMake.

#include "config/identity.h"
#include "platform/macos/info_plist.h"

#include <fstream>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: write_info_plist <Info.plist>\n";
        return 2;
    }
    namespace config = pelmora::config;
    std::string plist = pelmora::platform::macos::info_plist({
        .identifier = config::identifier,
        .name = config::product_name,
        .version = config::version_text,
        .minimum_system_version = "11.0",
        .icon_file = "icon.icns",
        .copyright = "",
    });
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << plist;
    if (!out) {
        std::cerr << "write_info_plist: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
