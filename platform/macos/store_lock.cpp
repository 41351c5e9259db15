/*
 * Joins the parts as plain text; the path is neither checked nor created.
 */
#include "platform/macos/store_lock.h"

namespace pelmora::platform::macos {

std::string website_store_directory(const std::string& home, const std::string& application_id)
{
    return home + "/Library/WebKit/" + application_id;
}

} // namespace pelmora::platform::macos
