#pragma once

// The desktop window shell: GTK 3 windows with WebKitGTK web views. This header
// is the backend's only public face; every toolkit type stays behind it.

#include "platform/shell.h"

#include <memory>

namespace pelmora::platform::gtk {

std::unique_ptr<Shell> create_shell();

} // namespace pelmora::platform::gtk
