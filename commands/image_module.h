#pragma once

// The `image` module: images made from RGBA pixels, kept in the calling web
// view's resource table. There is no image decoder, so `from_bytes` and
// `from_path` always fail.

#include <string_view>

#include "commands/answering.h"

namespace pelmora::commands {

inline constexpr std::string_view image_module_name = "image";

// "{operation} needs image-decoding support, which this client does not have"
std::string no_image_decoder_message(std::string_view operation);

// new, rgba, size, from_bytes, from_path
Module image_module();

} // namespace pelmora::commands
