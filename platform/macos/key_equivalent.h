#pragma once

// Menu key equivalents: a portable shortcut (platform::KeyChord, keys named as
// X keysyms) as AppKit wants it on a menu item: the character the key types,
// or the private-use code AppKit gives keys that type none, and the modifiers.

#include "platform/menu.h"

#include <optional>
#include <string>

namespace pelmora::platform::macos {

struct KeyEquivalent {
    std::u16string key; // one UTF-16 unit: what NSMenuItem.keyEquivalent holds
    bool shift { false };
    bool control { false };
    bool option { false };
    bool command { false };
    bool operator==(const KeyEquivalent&) const = default;
};

// Command and Super are both the Command key on a Mac keyboard, Alt is Option.
// Null when the key has no equivalent (Caps Lock, Num Lock, an unknown name):
// the item is then shown without a shortcut.
std::optional<KeyEquivalent> key_equivalent(const KeyChord& chord);

} // namespace pelmora::platform::macos
