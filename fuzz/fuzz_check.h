#pragma once

// What the fuzz targets share: a check that stops the run on a broken property
// (so the engine saves the input), and splitting one input into parts.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace pelmora::fuzz {

// Aborts with `what` when `condition` fails; both the fuzzing engine and the replay
// runner report an abort as a fault of the input.
inline void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

inline std::string_view as_text(const uint8_t* data, size_t size)
{
    return { reinterpret_cast<const char*>(data), size };
}

// The text before the first `separator` and the text after it; all of it and
// nothing when there is none.
struct Split {
    std::string_view first;
    std::string_view rest;
    bool found;
};

inline Split split_once(std::string_view text, char separator)
{
    size_t at = text.find(separator);
    if (at == std::string_view::npos)
        return { text, {}, false };
    return { text.substr(0, at), text.substr(at + 1), true };
}

inline std::vector<std::string_view> split_all(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    for (;;) {
        auto [first, rest, found] = split_once(text, separator);
        parts.push_back(first);
        if (!found)
            return parts;
        text = rest;
    }
}

} // namespace pelmora::fuzz
