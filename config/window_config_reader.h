#pragma once

#include <array>
#include <expected>
#include <string>

#include "base/json_reader.h"
#include "base/url.h"
#include "config/window_config.h"

namespace pelmora::config {

// The 61 fields of a window settings record in record order, each with the other names
// under which it is accepted: 97 accepted names in all.
extern const std::array<json::FieldNames, 61> window_config_fields;

// Reads a window settings record strictly: a key outside the 97 names, a field given twice
// (also under two of its names) or a value of the wrong JSON type fails with the reader's
// message. App paths in `url` are resolved against `frontend` (see resolve_window_url).
std::expected<WindowConfig, std::string> read_window_config(const json::Value&, const url::Url* frontend);

} // namespace pelmora::config
