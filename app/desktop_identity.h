#pragma once

// The compiled-in identity as the window shell shows it to the desktop.

#include "config/identity.h"
#include "platform/identity.h"

namespace pelmora::app {

inline platform::AppIdentity desktop_identity()
{
    return { std::string(config::identifier), std::string(config::product_name) };
}

} // namespace pelmora::app
