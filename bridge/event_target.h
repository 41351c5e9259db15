#pragma once

// TargetDescriptor: who an event is for, and who a listener listens as.
// JSON: {"kind": "Window", "label": "main"}; the kinds Any and App carry no label.

#include <array>
#include <expected>
#include <string>
#include <string_view>

#include "base/json_fwd.h"

namespace pelmora::bridge {

enum class TargetKind {
    Any,
    AnyLabel,
    App,
    Window,
    Webview,
    WebviewWindow,
};

inline constexpr std::array<std::string_view, 6> target_kind_names { "Any", "AnyLabel", "App", "Window",
    "Webview", "WebviewWindow" };

constexpr std::string_view name_of(TargetKind kind)
{
    return target_kind_names[static_cast<size_t>(kind)];
}

constexpr bool has_label(TargetKind kind)
{
    return kind != TargetKind::Any && kind != TargetKind::App;
}

struct TargetDescriptor {
    TargetKind kind { TargetKind::Any };
    std::string label; // empty for Any and App

    static TargetDescriptor any() { return { TargetKind::Any, {} }; }
    static TargetDescriptor app() { return { TargetKind::App, {} }; }
    static TargetDescriptor any_label(std::string label)
    {
        return { TargetKind::AnyLabel, std::move(label) };
    }
    static TargetDescriptor window(std::string label) { return { TargetKind::Window, std::move(label) }; }
    static TargetDescriptor webview(std::string label) { return { TargetKind::Webview, std::move(label) }; }
    static TargetDescriptor webview_window(std::string label)
    {
        return { TargetKind::WebviewWindow, std::move(label) };
    }

    bool operator==(const TargetDescriptor&) const = default;
};

// {"kind":"Any"} or {"kind":"Window","label":"main"}
json::Value to_json(const TargetDescriptor&);

} // namespace pelmora::bridge

// Reads the tag first, then the label its kind needs; other members are ignored.
template<> struct pelmora::json::Read<pelmora::bridge::TargetDescriptor> {
    static std::expected<pelmora::bridge::TargetDescriptor, std::string> from(const Value&);
};
