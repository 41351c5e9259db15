#pragma once

// The desktop window shell: GTK 3 windows with WebKitGTK web views. This header
// is the backend's only public face; every toolkit type stays behind it.

#include "platform/identity.h"
#include "platform/shell.h"

#include <memory>

namespace pelmora::platform::gtk {

// Everything the desktop matches is named after `identity`'s application id.
std::unique_ptr<Shell> create_shell(const AppIdentity& identity);

} // namespace pelmora::platform::gtk
