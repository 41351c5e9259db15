#pragma once

// The JSON value's name and the typed-reading hook without the JSON library
// itself: enough for a header that only declares functions taking or giving
// values, or a Read specialisation. Sources that build or read values include
// base/json_reader.h, which defines the rest.

#include <nlohmann/json_fwd.hpp>

namespace pelmora::json {

using Value = nlohmann::ordered_json;

// Specialise with `static std::expected<T, std::string> from(const Value&);`
template<typename T> struct Read;

} // namespace pelmora::json
