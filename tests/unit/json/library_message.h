#pragma once

#include "base/json_reader.h"

#include <string>
#include <string_view>

namespace pelmora::bridge {

// The JSON library's own message for `text`, without its exception tag.
inline std::string library_message(std::string_view text)
{
    try {
        [[maybe_unused]] auto parsed = json::Value::parse(text);
        return "parsed";
    } catch (const json::Value::exception& error) {
        std::string what = error.what();
        return what.substr(what.find("] ") + 2);
    }
}

} // namespace pelmora::bridge
