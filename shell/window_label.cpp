/*
 * Decides whether a label may name a new window. The characters are checked first, then the labels
 * of the windows open at that moment, so a label is free again once its window is no longer
 * listed.
 */
#include "shell/window_label.h"

#include "base/utf8.h"

#include <algorithm>

#include <fmt/format.h>
#include <unicode/uchar.h>

namespace pelmora::shell {

namespace {

bool is_alphanumeric(char32_t c)
{
    auto code_point = static_cast<UChar32>(c);
    if (u_hasBinaryProperty(code_point, UCHAR_ALPHABETIC))
        return true;
    // Numbers are mostly not alphabetic in Unicode, so they are admitted by category: decimal
    // digits, letter numbers such as Roman numerals, and others such as ½.
    auto category = u_charType(code_point);
    return category == U_DECIMAL_DIGIT_NUMBER || category == U_LETTER_NUMBER || category == U_OTHER_NUMBER;
}

} // namespace

// An empty label passes, as all_of holds for an empty range.
bool is_valid_window_label(std::string_view label)
{
    // Invalid UTF-8 decodes to U+FFFD, which is no letter: refused.
    return std::ranges::all_of(utf8::decode_lossy(label),
        [](char32_t c) { return c == U'-' || c == U'/' || c == U':' || c == U'_' || is_alphanumeric(c); });
}

std::expected<void, std::string> check_new_window_label(platform::Shell& shell, std::string_view label)
{
    if (!is_valid_window_label(label))
        return std::unexpected(std::string("runtime error: Window labels must only include alphanumeric "
                                           "characters, `-`, `/`, `:` and `_`."));
    auto open = shell.windows();
    if (std::ranges::any_of(open, [&](platform::Window* window) { return window->label() == label; }))
        return std::unexpected(fmt::format("a window with label `{}` already exists", label));
    return {};
}

} // namespace pelmora::shell
