#pragma once

// The progress bar drawn on the Dock tile. A change carries a status, a
// percentage, or both; what it leaves out keeps its last value.

#include "platform/types.h"

namespace pelmora::platform::macos {

struct DockProgressView {
    bool shown { false };
    bool indeterminate { false };
    double fraction { 0 }; // 0 to 1
    bool operator==(const DockProgressView&) const = default;
};

class DockProgress {
public:
    // What the tile shows after `change`. The Dock has no paused or error
    // colours: those states show the bar as it is.
    DockProgressView apply(const ProgressBar& change);

private:
    ProgressStatus status_ { ProgressStatus::None };
    uint64_t percent_ { 0 };
};

} // namespace pelmora::platform::macos
