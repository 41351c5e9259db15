#include "bridge/invoke_key.h"

#include <cstdio>
#include <string>

namespace pelmora::bridge {

bool invoke_key_matches(std::string_view presented, std::string_view expected)
{
    // Every byte of the expected key is visited whatever the presented one holds,
    // so the time taken tells nothing about the first differing byte.
    volatile unsigned char difference = presented.size() == expected.size() ? 0 : 1;
    for (size_t i = 0; i < expected.size(); ++i) {
        unsigned char given = i < presented.size() ? static_cast<unsigned char>(presented[i]) : 0;
        difference = difference | (given ^ static_cast<unsigned char>(expected[i]));
    }
    return difference == 0;
}

void report_wrong_invoke_key()
{
    std::string line(wrong_key_diagnostic);
    line += '\n';
    // One write, so the line is not interleaved with other output.
    std::fwrite(line.data(), 1, line.size(), stderr);
}

} // namespace pelmora::bridge
