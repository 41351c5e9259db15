// The wildcard matcher. Input: the pattern, a newline, the text.

#include <string>

#include "base/glob.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace pelmora;
    using fuzz::check;
    auto [pattern, text, found] = fuzz::split_once(fuzz::as_text(data, size), '\n');
    (void)glob::matches(pattern, text);

    // The text with every special character escaped matches exactly that text.
    std::string escaped;
    for (char c : text) {
        if (c == '*' || c == '?' || c == '[' || c == '\\')
            escaped += '\\';
        escaped += c;
    }
    check(glob::matches(escaped, text), "the escaped text matches itself");
    check(glob::matches("*", text), "a star matches anything");
    // (An ASCII tail, so that it cannot join a stray byte at the end of the text into
    // one character.)
    check(glob::matches(escaped + "*", std::string(text) + "tail"), "a literal prefix and a star");
    if (!text.empty())
        check(!glob::matches(escaped, std::string(text) + "x"), "an escaped text matches nothing longer");
    return 0;
}
