#include "platform/macos/dock_progress.h"

#include <gtest/gtest.h>

namespace pelmora::platform::macos {
namespace {

TEST(DockProgress, ChangesKeepWhatTheyLeaveOut)
{
    DockProgress progress;
    struct Step {
        ProgressBar change;
        DockProgressView shown;
    };
    const std::vector<Step> steps {
        { { .status = std::nullopt, .progress = 40 }, {} }, // no status yet: nothing shown
        { { .status = ProgressStatus::Normal, .progress = std::nullopt }, { true, false, 0.4 } },
        { { .status = std::nullopt, .progress = 250 }, { true, false, 1.0 } }, // a percentage at most 100
        { { .status = ProgressStatus::Indeterminate, .progress = std::nullopt }, { true, true, 1.0 } },
        { { .status = ProgressStatus::Error, .progress = 10 }, { true, false, 0.1 } },
        { { .status = ProgressStatus::Paused, .progress = std::nullopt }, { true, false, 0.1 } },
        { { .status = ProgressStatus::None, .progress = 70 }, {} },
    };
    for (size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(progress.apply(steps[i].change), steps[i].shown) << "step " << i;
}

} // namespace
} // namespace pelmora::platform::macos
