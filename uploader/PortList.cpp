/*
 * Pads every path to the longest path plus two spaces, so the descriptions line up in one column.
 */
#include "PortList.h"

#include <algorithm>

namespace uploader {

std::string FormatPortList(const std::vector<serial::PortInfo>& ports)
{
    if (ports.empty())
        return "No serial ports found.\n";
    std::size_t width = 0;
    for (const serial::PortInfo& port : ports)
        width = std::max(width, port.path.size());
    std::string text;
    for (const serial::PortInfo& port : ports) {
        // Example: with /dev/ttyUSB0 (12 characters) and COM3 (4), width is 12, so COM3 gets 10
        // spaces and /dev/ttyUSB0 gets 2.
        std::string line = port.path + std::string(width - port.path.size() + 2, ' ');
        line += port.description.empty() ? "(no description)" : port.description;
        if (!port.serialNumber.empty())
            line += "  serial " + port.serialNumber;
        text += line + "\n";
    }
    return text;
}

} // namespace uploader
