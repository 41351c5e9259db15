#pragma once

// Where the website store lives on macOS; the lock on it is the platform's own
// (platform/store_lock.h), as on Linux.

#include <string>

#include "platform/store_lock.h"

namespace pelmora::platform::macos {

// Where WKWebsiteDataStore's default store keeps the data of the application
// `application_id` (its bundle identifier) for the user whose home is `home`.
std::string website_store_directory(const std::string& home, const std::string& application_id);

} // namespace pelmora::platform::macos
