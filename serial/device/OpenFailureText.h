#pragma once
// What to tell a user whose port would not open. A hobby pilot on Linux most
// often meets "Permission denied" because serial devices belong to a group the
// user is not in yet, or "busy" because ModemManager is probing a port just
// plugged in; the system's text alone says neither.
#include "PortHolders.h"

#include <string>

namespace serial {

// The system's text for the error; for a denied permission which group owns
// the device and the command that adds the user to it; for a busy port who
// holds it, looked up on the system.
std::string DescribeOpenFailure(const std::string& path, int error);

// The same, with what is known about the port's other users given.
std::string DescribeOpenFailure(const std::string& path, int error, const PortHolders& holders);

} // namespace serial
