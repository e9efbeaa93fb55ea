#pragma once
// What flightdesk says about itself: in the About box and in the header of
// every recording it makes.
#include <string>

namespace console {

// "flightdesk 1.0.0", or "flightdesk (development build)" where the build
// carries no version.
std::string ProgramNameAndVersion();
std::string BuildDate();
std::string LicenceName(); // "GPL-3.0-or-later"

} // namespace console
