#pragma once

// Who the application is to the desktop it runs on. Backends name everything the
// desktop matches by the application id: program name, window class, desktop entry,
// session-bus name, and the directories of the engine's website data and caches.

#include <string>

namespace pelmora::platform {

struct AppIdentity {
    // Reverse-domain form, the same everywhere it is used.
    std::string application_id;
    // What the user reads: dialogs, accessibility, task lists.
    std::string display_name;
};

} // namespace pelmora::platform
