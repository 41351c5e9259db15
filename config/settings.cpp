/*
 * Fills in the compiled-in settings, moving one parsed address into the main window's record and
 * one into each address setting; all else keeps the defaults of its struct.
 */
#include "config/settings.h"

#include <utility>

namespace pelmora::config {

WindowConfig main_window_config(std::string_view address_text, url::Url address)
{
    WindowConfig main;
    main.label = std::string(main_window_label);
    // Worked out first, because the next statement moves `address` away and its scheme can no
    // longer be read.
    auto kind = address.scheme() == "http" || address.scheme() == "https" ? WindowUrl::Kind::External
                                                                          : WindowUrl::Kind::CustomScheme;
    main.url = WindowUrl { kind, std::string(address_text), std::move(address) };
    main.center = true;
    main.width = 1280;
    main.height = 800;
    main.min_width = 960;
    main.min_height = 600;
    main.title = std::string(product_name);
    return main;
}

Settings compiled_settings(std::string_view hosted_address_text, HostedAddresses addresses)
{
    Settings settings;
    // AppContext::main_window() returns the front of this list, so this record has to stay first.
    settings.windows.push_back(main_window_config(hosted_address_text, std::move(addresses.main_window)));
    settings.addresses.frontend = std::move(addresses.frontend);
    settings.addresses.development = std::move(addresses.development);
    return settings;
}

} // namespace pelmora::config
