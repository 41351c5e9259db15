#pragma once

// Fatal start-up failures: one report on standard error, then status 101.

#include <ostream>
#include <string_view>

namespace pelmora::app {

inline constexpr int fatal_exit_status = 101;

// "pelmora: fatal: <place>: <message>"
void report_fatal(std::ostream& out, std::string_view place, std::string_view message);

} // namespace pelmora::app
