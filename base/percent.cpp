/*
 * Turns percent-encoded text into valid UTF-8, decoding first because one character may span
 * several escapes.
 */
#include "base/percent.h"

#include "base/url_percent_encode.h"
#include "base/utf8.h"

namespace pelmora {

std::string percent_decode_lossy(std::string_view input)
{
    return utf8::sanitize_lossy(url::percent_decode_bytes(input));
}

} // namespace pelmora
