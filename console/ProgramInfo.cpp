#include "ProgramInfo.h"

// The generated version header, where the build provides one.
#if __has_include("Version.h")
#include "Version.h"
#define FD_HAS_VERSION_HEADER 1
#endif

namespace console {

std::string ProgramNameAndVersion()
{
#ifdef FD_HAS_VERSION_HEADER
    return std::string("flightdesk ") + version::Number;
#else
    return "flightdesk (development build)";
#endif
}

std::string BuildDate()
{
#ifdef FD_HAS_VERSION_HEADER
    return version::BuildDate;
#else
    return __DATE__;
#endif
}

std::string LicenceName()
{
#ifdef FD_HAS_VERSION_HEADER
    return version::LicenceName;
#else
    return "GPL-3.0-or-later";
#endif
}

} // namespace console
