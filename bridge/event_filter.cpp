/*
 * Turns an emission's target into a set of kind bits plus one label, and tests listener targets
 * against it. A labelled target is named when its kind's bit is set and its label is equal; a kind
 * without a label needs the bit alone. A filter for everyone skips both tests.
 */
#include "bridge/event_filter.h"

namespace pelmora::bridge {

EventFilter EventFilter::everyone()
{
    return EventFilter(true, 0, {});
}

EventFilter EventFilter::to(const TargetDescriptor& target)
{
    const unsigned any_label = bit(TargetKind::AnyLabel);
    switch (target.kind) {
    case TargetKind::Any:
        return everyone();
    case TargetKind::App:
        return EventFilter(false, bit(TargetKind::App), {});
    case TargetKind::AnyLabel:
        return EventFilter(false,
            any_label | bit(TargetKind::Window) | bit(TargetKind::Webview) | bit(TargetKind::WebviewWindow),
            target.label);
    case TargetKind::Window:
        return EventFilter(false, any_label | bit(TargetKind::Window), target.label);
    case TargetKind::Webview:
        return EventFilter(false, any_label | bit(TargetKind::Webview), target.label);
    case TargetKind::WebviewWindow:
        return EventFilter(false, any_label | bit(TargetKind::WebviewWindow), target.label);
    }
    // Reached for a value outside the enum: with no bits set, the filter names no target.
    return EventFilter(false, 0, {});
}

EventFilter EventFilter::window(std::string label)
{
    return EventFilter(false, bit(TargetKind::Window) | bit(TargetKind::WebviewWindow), std::move(label));
}

EventFilter EventFilter::webview(std::string label)
{
    return EventFilter(false, bit(TargetKind::Webview) | bit(TargetKind::WebviewWindow), std::move(label));
}

bool EventFilter::names(const TargetDescriptor& target) const
{
    if (everyone_)
        return true;
    if ((kinds_ & bit(target.kind)) == 0)
        return false;
    return !has_label(target.kind) || target.label == label_;
}

bool EventFilter::reaches(const TargetDescriptor& target) const
{
    // A listener on Any is let through here because the narrower filters leave its bit unset, so
    // names would refuse it.
    return target.kind == TargetKind::Any || names(target);
}

} // namespace pelmora::bridge
