#pragma once

// Short ways to spell the specs that tests create windows and web views with.

#include "platform/shell.h"

#include <string>
#include <vector>

namespace pelmora::platform::headless {

inline WindowParams window_params(std::string label)
{
    WindowParams spec;
    spec.label = std::move(label);
    return spec;
}

inline WebViewParams webview_params(
    std::string label, std::string url = "https://app.example/", std::vector<std::string> init_scripts = {})
{
    WebViewParams spec;
    spec.label = std::move(label);
    spec.url = std::move(url);
    spec.init_scripts = std::move(init_scripts);
    return spec;
}

} // namespace pelmora::platform::headless
