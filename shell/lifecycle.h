#pragma once

// What the application does with a window's close request and destruction:
// an unrefused close request destroys the window, and the end of the last
// window ends the event loop with status 0.

#include "platform/shell.h"

#include <string_view>

namespace pelmora::shell {

class Lifecycle {
public:
    explicit Lifecycle(platform::Shell& shell);

    // The part of a window's event handler that keeps windows alive or lets them go.
    void on_window_event(platform::Window& window, const platform::WindowEvent& event);

private:
    platform::Shell& shell_;
};

// Whether a host-side listener keeps the window open on a close request.
// A page listening for the window's close request will refuse it once the
// event listener table exists; until then nothing refuses.
bool close_refused(std::string_view window_label);

} // namespace pelmora::shell
