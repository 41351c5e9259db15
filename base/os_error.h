#pragma once

#include <string>

namespace pelmora {

// The system's text for an errno value with the number after it, for reports
// that a person reads: "Resource temporarily unavailable (os error 11)".
std::string os_error_text(int error_number);

} // namespace pelmora
