#pragma once

#include "base/json_reader.h"

#include <string>

namespace pelmora::commands::testing {

// Reads `text` as T: "ok", or the failure message.
template<typename T> std::string outcome(const std::string& text)
{
    auto result = json::read<T>(json::Value::parse(text));
    return result ? "ok" : result.error();
}

template<typename T> T value_of(const std::string& text)
{
    auto result = json::read<T>(json::Value::parse(text));
    if (!result)
        throw std::runtime_error(text + ": " + result.error());
    return *result;
}

} // namespace pelmora::commands::testing
