#pragma once

// The macOS window shell: AppKit windows and menus with WKWebView web views.
// This header is the backend's only public face; no AppKit type is seen above it.

#include "platform/identity.h"
#include "platform/shell.h"

#include <memory>

namespace pelmora::platform::macos {

std::unique_ptr<Shell> create_shell(const AppIdentity& identity);

} // namespace pelmora::platform::macos
