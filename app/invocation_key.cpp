/*
 * Turns random bytes into a printable key, or passes on the source's error.
 */
#include "app/invocation_key.h"

#include "base/z85.h"

#include <array>

namespace pelmora::app {

std::expected<std::string, std::string> draw_invocation_key(const RandomSource& random)
{
    std::array<uint8_t, invocation_key_bytes> bytes {};
    if (auto filled = random(bytes); !filled)
        return std::unexpected(filled.error());
    // Z85 writes 4 bytes as 5 characters.
    return z85::encode(bytes);
}

} // namespace pelmora::app
