#pragma once

// Which listeners an emission reaches. A listener with target Any is reached by
// every emission; the others by the emissions whose filter names their target.

#include <optional>
#include <string>

#include "bridge/event_target.h"

namespace pelmora::bridge {

class EventFilter {
public:
    // No filter: every listener.
    static EventFilter everyone();
    // The receivers of an emission to `target`: AnyLabel L names AnyLabel,
    // Window, Webview and WebviewWindow L; Window L names AnyLabel and Window L;
    // Webview L names AnyLabel and Webview L; WebviewWindow L names AnyLabel and
    // WebviewWindow L; App names App; Any is no filter.
    static EventFilter to(const TargetDescriptor& target);
    // The events of a window: Window and WebviewWindow L.
    static EventFilter window(std::string label);
    // The events of a web view in a window of its own: Webview and WebviewWindow L.
    static EventFilter webview(std::string label);

    // Whether an emission with this filter reaches a listener with `target`.
    bool reaches(const TargetDescriptor& target) const;
    // Whether the filter names `target` itself: a listener with target Any is
    // reached by every emission but named only by the absence of a filter.
    bool names(const TargetDescriptor& target) const;

    bool is_everyone() const { return everyone_; }

private:
    static constexpr unsigned bit(TargetKind kind) { return 1u << static_cast<unsigned>(kind); }

    EventFilter(bool everyone, unsigned kinds, std::string label)
        : everyone_(everyone)
        , kinds_(kinds)
        , label_(std::move(label))
    {
    }

    bool everyone_;
    unsigned kinds_; // bits of TargetKind
    std::string label_; // compared for the labelled kinds
};

} // namespace pelmora::bridge
