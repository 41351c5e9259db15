/*
 * Draws bytes from the kernel's random source. fill_random hands a failure to its caller, while
 * random_u32 builds on it and aborts instead.
 */
#include "base/random.h"

#include "base/os_error.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <sys/random.h>

namespace pelmora {

std::expected<void, std::string> fill_random(std::span<uint8_t> out)
{
    size_t filled = 0;
    while (filled < out.size()) {
        ssize_t got = getrandom(out.data() + filled, out.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return std::unexpected("getrandom failed: " + os_error_text(errno));
        }
        // A call may deliver fewer bytes than asked for, so the next one continues behind those
        // already written.
        filled += static_cast<size_t>(got);
    }
    return {};
}

uint32_t random_u32()
{
    uint8_t bytes[4];
    if (auto filled = fill_random(bytes); !filled) {
        std::fprintf(stderr, "pelmora: fatal: random source: %s\n", filled.error().c_str());
        std::abort();
    }
    // The first byte is the most significant: 1, 2, 3, 4 gives 0x01020304.
    return (uint32_t { bytes[0] } << 24) | (uint32_t { bytes[1] } << 16) | (uint32_t { bytes[2] } << 8)
        | uint32_t { bytes[3] };
}

} // namespace pelmora
