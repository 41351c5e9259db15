/*
 * Turns shortcut text into an Accelerator and writes that value out again for GTK or the window
 * shell. parse_accelerator splits the text at each plus sign, takes the leading tokens as
 * modifiers and looks the remaining one up by name in a shared key table. The Accelerator stores
 * the table's code, and both output functions use that code to find the keysym name. For example,
 * "cmdorctrl + k" becomes Command with KeyK, which gtk_accelerator writes as "<Control>k".
 */
#include "commands/menu/accelerator.h"

#include <array>
#include <optional>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

namespace pelmora::commands::menu {

namespace {

struct KeyEntry {
    std::string code;
    std::string gtk_name;
};

// Changes only ASCII letters and ignores the locale, so names compare the same on any system;
// other bytes pass through unchanged.
std::string upper(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// Every accepted key name (upper-cased) with the key it stands for.
class KeyTable {
public:
    KeyTable()
    {
        for (char c = 'A'; c <= 'Z'; ++c) {
            std::string letter(1, c);
            // The keysym is the lower-case letter: K is stored as code KeyK with keysym k, and
            // Shift is carried as a modifier instead.
            add("Key" + letter, std::string(1, static_cast<char>(c - 'A' + 'a')), { letter });
        }
        for (char c = '0'; c <= '9'; ++c) {
            std::string digit(1, c);
            add("Digit" + digit, digit, { digit });
            add("Numpad" + digit, "KP_" + digit, { "Num" + digit });
        }
        for (int n = 1; n <= 24; ++n) {
            auto name = "F" + std::to_string(n);
            add(name, name, {});
        }
        add("Backquote", "grave", { "`" });
        add("Backslash", "backslash", { "\\" });
        add("BracketLeft", "bracketleft", { "[" });
        add("BracketRight", "bracketright", { "]" });
        add("Comma", "comma", { "," });
        add("Equal", "equal", { "=" });
        add("Minus", "minus", { "-" });
        add("Period", "period", { "." });
        add("Quote", "apostrophe", { "'" });
        add("Semicolon", "semicolon", { ";" });
        add("Slash", "slash", { "/" });
        // Plus can only be written as a word, since parse_accelerator splits at every "+" and a
        // bare one never reaches the table as a token.
        add("Plus", "plus", {});
        add("Backspace", "BackSpace", {});
        add("CapsLock", "Caps_Lock", {});
        add("Enter", "Return", { "Return" });
        add("Space", "space", {});
        add("Tab", "Tab", {});
        add("Delete", "Delete", { "Del" });
        add("End", "End", {});
        add("Home", "Home", {});
        add("Insert", "Insert", {});
        add("PageDown", "Page_Down", {});
        add("PageUp", "Page_Up", {});
        add("PrintScreen", "Print", {});
        add("ScrollLock", "Scroll_Lock", {});
        add("NumLock", "Num_Lock", {});
        add("Pause", "Pause", {});
        add("ContextMenu", "Menu", {});
        add("Escape", "Escape", { "Esc" });
        add("ArrowDown", "Down", { "Down" });
        add("ArrowLeft", "Left", { "Left" });
        add("ArrowRight", "Right", { "Right" });
        add("ArrowUp", "Up", { "Up" });
        add("NumpadAdd", "KP_Add", { "NumAdd" });
        add("NumpadDecimal", "KP_Decimal", { "NumDecimal" });
        add("NumpadDivide", "KP_Divide", { "NumDivide" });
        add("NumpadEnter", "KP_Enter", { "NumEnter" });
        add("NumpadEqual", "KP_Equal", { "NumEqual" });
        add("NumpadMultiply", "KP_Multiply", { "NumMultiply" });
        add("NumpadSubtract", "KP_Subtract", { "NumSubtract" });
        add("AudioVolumeDown", "XF86AudioLowerVolume", { "VolumeDown" });
        add("AudioVolumeUp", "XF86AudioRaiseVolume", { "VolumeUp" });
        add("AudioVolumeMute", "XF86AudioMute", { "VolumeMute" });
        add("MediaPlayPause", "XF86AudioPlay", {});
        add("MediaStop", "XF86AudioStop", {});
        add("MediaTrackNext", "XF86AudioNext", {});
        add("MediaTrackPrevious", "XF86AudioPrev", {});
    }

    const KeyEntry* by_name(std::string_view name) const
    {
        auto found = by_name_.find(upper(name));
        return found == by_name_.end() ? nullptr : &entries_[found->second];
    }

    // Takes the exact spelling stored in Accelerator::key; unlike by_name, it neither folds case
    // nor knows aliases.
    const KeyEntry* by_code(std::string_view code) const
    {
        auto found = by_code_.find(std::string(code));
        return found == by_code_.end() ? nullptr : &entries_[found->second];
    }

private:
    // The maps hold positions rather than pointers, since entries_ may reallocate as it grows.
    // emplace keeps the first holder of a name, so a later key cannot take over an alias already
    // in use.
    void add(std::string code, std::string gtk_name, std::initializer_list<std::string> aliases)
    {
        size_t index = entries_.size();
        by_name_.emplace(upper(code), index);
        for (const auto& alias : aliases)
            by_name_.emplace(upper(alias), index);
        by_code_.emplace(code, index);
        // Moves code away, so this has to come after both maps have read it.
        entries_.push_back({ std::move(code), std::move(gtk_name) });
    }

    std::vector<KeyEntry> entries_;
    std::unordered_map<std::string, size_t> by_name_;
    std::unordered_map<std::string, size_t> by_code_;
};

const KeyTable& keys()
{
    // Built on first use; C++ runs this initialisation once even if several threads arrive
    // together, and the table is only read afterwards.
    static const KeyTable table;
    return table;
}

std::optional<Modifier> modifier_named(std::string_view token)
{
    auto name = upper(token);
    if (name == "SHIFT")
        return Modifier::Shift;
    if (name == "CTRL" || name == "CONTROL")
        return Modifier::Control;
    if (name == "ALT" || name == "OPTION")
        return Modifier::Alt;
    if (name == "SUPER")
        return Modifier::Super;
    if (name == "CMD" || name == "COMMAND" || name == "CMDORCTRL" || name == "CMDORCONTROL"
        || name == "COMMANDORCTRL" || name == "COMMANDORCONTROL")
        return Modifier::Command;
    return std::nullopt;
}

std::string_view trim_blanks(std::string_view text)
{
    constexpr std::string_view blanks = " \t\r\n\f\v";
    auto begin = text.find_first_not_of(blanks);
    if (begin == std::string_view::npos)
        return {};
    auto end = text.find_last_not_of(blanks);
    return text.substr(begin, end - begin + 1);
}

std::string invalid_format(std::string_view text)
{
    return fmt::format(
        "menu error: Invalid accelerator format: \"{}\", an accelerator should have the modifiers "
        "first and only one main key, for example: \"Shift + Alt + K\"",
        text);
}

} // namespace

std::expected<Accelerator, std::string> parse_accelerator(std::string_view text)
{
    // All the text is split before any name is looked up, so an empty part is reported ahead of an
    // unknown key: "Foo++K" fails on the empty token.
    std::vector<std::string_view> tokens;
    size_t start = 0;
    while (true) {
        size_t plus = text.find('+', start);
        // With no further plus sign, npos as the count takes the rest. In "Shift + K" the sign is
        // at 6, giving "Shift", and start becomes 7. After a trailing sign, as in "Ctrl+", start
        // equals the length, which substr accepts, and the empty token fails.
        auto token = trim_blanks(text.substr(start, plus == std::string_view::npos ? plus : plus - start));
        if (token.empty())
            return std::unexpected(
                fmt::format("menu error: Found empty token while parsing accelerator: {}", text));
        tokens.push_back(token);
        if (plus == std::string_view::npos)
            break;
        start = plus + 1;
    }

    Accelerator out;
    for (auto token : tokens) {
        // A set key ends the accelerator, so "K+Shift" and "A+B" both fail here, before the extra
        // token is looked up.
        if (!out.key.empty())
            return std::unexpected(invalid_format(text));
        if (auto modifier = modifier_named(token)) {
            // Setting a bit twice changes nothing, so "Ctrl+Control+K" equals "Ctrl+K".
            out.modifiers.set(static_cast<size_t>(*modifier));
            continue;
        }
        const auto* key = keys().by_name(token);
        if (!key)
            return std::unexpected(
                fmt::format("menu error: Unknown key \"{}\" in accelerator \"{}\"", token, text));
        out.key = key->code;
    }
    if (out.key.empty())
        return std::unexpected(invalid_format(text));
    return out;
}

namespace {

// A code missing from the table is passed through as it is, so the result is empty only for an
// empty code.
std::string keysym_name(const std::string& code)
{
    const auto* key = keys().by_code(code);
    return key ? key->gtk_name : code;
}

} // namespace

// Modifiers come out in a fixed order whatever order the page used, and Control and Command
// together still write one "<Control>".
std::string gtk_accelerator(const Accelerator& accelerator)
{
    std::string out;
    if (accelerator.has(Modifier::Control) || accelerator.has(Modifier::Command))
        out += "<Control>";
    if (accelerator.has(Modifier::Shift))
        out += "<Shift>";
    if (accelerator.has(Modifier::Alt))
        out += "<Alt>";
    if (accelerator.has(Modifier::Super))
        out += "<Super>";
    out += keysym_name(accelerator.key);
    return out;
}

platform::KeyChord key_chord(const Accelerator& accelerator)
{
    return platform::KeyChord {
        .shift = accelerator.has(Modifier::Shift),
        .control = accelerator.has(Modifier::Control),
        .alt = accelerator.has(Modifier::Alt),
        .super = accelerator.has(Modifier::Super),
        .command = accelerator.has(Modifier::Command),
        .key = keysym_name(accelerator.key),
    };
}

} // namespace pelmora::commands::menu
