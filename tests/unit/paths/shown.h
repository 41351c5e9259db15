#pragma once

#include <expected>
#include <string>

namespace pelmora::commands::path {

// "error: <message>" for failures, so a table holds both outcomes.
inline std::string shown(const std::expected<std::string, std::string>& result)
{
    return result ? *result : "error: " + result.error();
}

} // namespace pelmora::commands::path
