/*
 * Each function returns text from the build's version constants; the first prefixes the program
 * name.
 */
#include "ProgramInfo.h"

#include "Version.h"

namespace console {

std::string ProgramNameAndVersion() { return std::string("flightdesk ") + version::Number; }

std::string BuildDate() { return version::BuildDate; }

std::string LicenceName() { return version::LicenceName; }

} // namespace console
