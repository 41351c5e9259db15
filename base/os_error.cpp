#include "base/os_error.h"

#include <cstring>

#include <fmt/format.h>

namespace pelmora {

std::string os_error_text(int error_number)
{
    char buffer[256];
    // GNU strerror_r: returns either `buffer` or a static string.
    const char* text = strerror_r(error_number, buffer, sizeof buffer);
    return fmt::format("{} (os error {})", text, error_number);
}

} // namespace pelmora
