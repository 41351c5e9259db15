#pragma once

// Keyboard shortcuts of menu items: "Shift + Alt + K", "CmdOrCtrl+Q". Modifier
// names first, then one key, joined by "+", blanks around the parts allowed,
// names compared without regard to case.
//
// The parse is toolkit-neutral. The Command family (CMD, COMMAND, CMDORCTRL,
// CMDORCONTROL, COMMANDORCTRL, COMMANDORCONTROL) is kept apart from SUPER so each
// platform can place it: on Linux the Command family is Ctrl and Super stays
// Super; on macOS both are the Command key.

#include <bitset>
#include <expected>
#include <string>
#include <string_view>

#include "platform/menu.h"

namespace pelmora::commands::menu {

enum class Modifier : size_t {
    Shift,
    Control, // CTRL, CONTROL
    Alt, // ALT, OPTION
    Super, // SUPER
    Command, // CMD, COMMAND, CMDORCTRL, CMDORCONTROL, COMMANDORCTRL, COMMANDORCONTROL
};
inline constexpr size_t modifier_count = 5;

struct Accelerator {
    std::bitset<modifier_count> modifiers;
    // The key by its UI Events `code` name: "KeyK", "Digit1", "ArrowUp", "F5", "Comma",
    // "Numpad0", "Enter", ...
    std::string key;

    bool has(Modifier m) const { return modifiers.test(static_cast<size_t>(m)); }
    bool operator==(const Accelerator&) const = default;
};

// Failures carry the whole page-visible text, "menu error: " included:
//  - an empty part: "menu error: Found empty token while parsing accelerator: {text}"
//  - a modifier after the key, two keys, or no key: "menu error: Invalid accelerator
//    format: \"{text}\", an accelerator should have the modifiers first and only one
//    main key, for example: \"Shift + Alt + K\""
//  - an unknown key: "menu error: Unknown key \"{key}\" in accelerator \"{text}\""
std::expected<Accelerator, std::string> parse_accelerator(std::string_view text);

// The accelerator as GTK writes one for gtk_accelerator_parse, the Linux placement
// applied: "<Control><Shift>k", "<Control>q", "<Alt>F4". Plain text: no toolkit
// header is needed to build it.
std::string gtk_accelerator(const Accelerator&);

// The accelerator as the window shell takes it: modifiers as they are (the
// Command family still apart) and the key by its X keysym name.
platform::KeyChord key_chord(const Accelerator&);

} // namespace pelmora::commands::menu
