#pragma once
// `fwloader --list`: the serial ports a person can flash, each with what the
// system knows of it (the adapter's description and serial number), one a line.
#include <string>
#include <vector>

namespace uploader {

struct ListedPort {
    std::string name;        // what --port takes: "/dev/ttyUSB0", "COM3"
    std::string description; // "FT232R USB UART", empty when unknown
    std::string serialNumber;
};

std::vector<ListedPort> ListPortsForUser();

// One line a port: name, description, serial number.
std::string FormatPortList(const std::vector<ListedPort>& ports);

} // namespace uploader
