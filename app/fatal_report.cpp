/*
 * Writes a fatal report as one line and flushes it immediately.
 */
#include "app/fatal_report.h"

namespace pelmora::app {

void report_fatal(std::ostream& out, std::string_view place, std::string_view message)
{
    out << "pelmora: fatal: " << place << ": " << message << std::endl;
}

} // namespace pelmora::app
