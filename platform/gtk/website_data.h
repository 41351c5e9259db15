#pragma once

// Where the engine keeps the hosted site's website data (cookies, local storage,
// databases) and its caches: a directory named after the application id under the
// XDG data and cache directories, whatever the executable file is called.

#include "platform/identity.h"

#include <webkit2/webkit2.h>

#include <string>

namespace pelmora::platform::gtk {

struct WebsiteDataDirs {
    std::string data; // $XDG_DATA_HOME/<application id>
    std::string cache; // $XDG_CACHE_HOME/<application id>
};

WebsiteDataDirs website_data_dirs(const AppIdentity& identity);

// The process's one web context over a persistent store in `dirs`. The engine cannot
// unregister a scheme, so a context lives as long as the process; later calls return
// the first one.
WebKitWebContext* process_web_context(const WebsiteDataDirs& dirs);

} // namespace pelmora::platform::gtk
