/*
 * Merges partial progress changes into remembered state and derives from it what to draw.
 */
#include "platform/macos/dock_progress.h"

#include <algorithm>

namespace pelmora::platform::macos {

DockProgressView DockProgress::apply(const ProgressBar& change)
{
    if (change.status)
        status_ = *change.status;
    // Capped so the fraction stays within 1: 250 is stored as 100.
    if (change.progress)
        percent_ = std::min<uint64_t>(*change.progress, 100);
    // Hiding the bar keeps the percentage, so a later status alone shows it again there.
    if (status_ == ProgressStatus::None)
        return {};
    return DockProgressView {
        .shown = true,
        .indeterminate = status_ == ProgressStatus::Indeterminate,
        .fraction = static_cast<double>(percent_) / 100.0,
    };
}

} // namespace pelmora::platform::macos
