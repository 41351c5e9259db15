# cmake -DINPUT=<raw.rgba> -DOUTPUT=<file.cpp> -DEXPECTED_SIZE=<bytes> -P embed_rgba.cmake
# Writes the raw pixel file as a C++ byte array in read-only data.
file(READ "${INPUT}" _hex HEX)
string(LENGTH "${_hex}" _hex_length)
math(EXPR _size "${_hex_length} / 2")
if(NOT _size EQUAL EXPECTED_SIZE)
  message(FATAL_ERROR "${INPUT}: ${_size} bytes of pixels, expected ${EXPECTED_SIZE}")
endif()

set(_rows "")
set(_offset 0)
while(_offset LESS _hex_length)
  string(SUBSTRING "${_hex}" ${_offset} 32 _row)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1, " _row "${_row}")
  string(APPEND _rows "    ${_row}\n")
  math(EXPR _offset "${_offset} + 32")
endwhile()

file(WRITE "${OUTPUT}.tmp"
"// Generated at build time from icons/32x32.png; do not edit.
#include <cstdint>

namespace pelmora::config::generated {

extern const uint8_t default_icon_rgba[${EXPECTED_SIZE}];
alignas(4) const uint8_t default_icon_rgba[${EXPECTED_SIZE}] = {
${_rows}};

} // namespace pelmora::config::generated
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
