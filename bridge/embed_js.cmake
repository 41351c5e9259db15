# Turns one page script into a C++ source file that holds its text, so the
# scripts are written and tested as real .js files yet compiled in.
# Usage: cmake -DINPUT=<file.js> -DOUTPUT=<file.cpp> -DSYMBOL=<name> -P embed_js.cmake
file(READ "${INPUT}" _hex HEX)
string(LENGTH "${_hex}" _hex_length)
math(EXPR _size "${_hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _bytes "${_hex}")
# Sixteen bytes per line keeps the generated file readable.
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n    " _bytes "${_bytes}")
file(WRITE "${OUTPUT}.tmp"
"// Generated from ${INPUT}; edit that file instead.
#include \"bridge/js_sources.h\"

namespace pelmora::bridge::js {
namespace {
constexpr char ${SYMBOL}_text[${_size} + 1] = {
    ${_bytes}0x00
};
} // namespace
constinit const std::string_view ${SYMBOL} { ${SYMBOL}_text, ${_size} };
} // namespace pelmora::bridge::js
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
