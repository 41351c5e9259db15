#pragma once

// Short ways to spell the specs that tests create windows and web views with.

#include "platform/shell.h"

#include <string>
#include <vector>

namespace pelmora::platform::headless {

inline WindowSpec window_spec(std::string label)
{
    WindowSpec spec;
    spec.label = std::move(label);
    return spec;
}

inline WebViewSpec webview_spec(
    std::string label, std::string url = "https://app.example/", std::vector<std::string> init_scripts = {})
{
    WebViewSpec spec;
    spec.label = std::move(label);
    spec.url = std::move(url);
    spec.init_scripts = std::move(init_scripts);
    return spec;
}

} // namespace pelmora::platform::headless
