#include "config/hosted_address.h"

// Only this file sees the build setting, so changing it recompiles this file alone.
#ifndef PELMORA_HOSTED_URL_TEXT
#error "PELMORA_HOSTED_URL_TEXT must be defined by the build"
#endif

namespace pelmora::config {

std::string_view hosted_address()
{
    return PELMORA_HOSTED_URL_TEXT;
}

} // namespace pelmora::config
