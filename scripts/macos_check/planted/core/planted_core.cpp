// A fixture of the compile check's own test: core code with one planted fault
// each for Apple's libc++ at macOS 11, beside right code that must pass.

#include <charconv>
#include <sstream>
#include <string>

std::string planted_to_chars()
{
    char buffer[32];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, 1.5); // floating: macOS 13.3
    return std::string(buffer, written.ptr);
}

std::string planted_stream(double value)
{
    std::ostringstream out;
    out << value; // floating, through to_chars in newer SDKs
    return out.str();
}

std::string planted_right(int value) // right: integers
{
    std::ostringstream out;
    out << value << " items";
    char buffer[16];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    return out.str() + std::string(buffer, written.ptr);
}
