#pragma once
// `fwloader --list`: the serial ports a person can flash, each with what the
// system knows of it (the adapter's description and serial number), one a line.
#include "PortDiscovery.h"

#include <string>
#include <vector>

namespace uploader {

// One line a port: what --port takes ("/dev/ttyUSB0", "COM3"), the description,
// the serial number.
std::string FormatPortList(const std::vector<serial::PortInfo>& ports);

} // namespace uploader
