#include "PortList.h"

#include "PortDiscovery.h"

#include <QSerialPortInfo>

#include <algorithm>

namespace uploader {

// The ports the window offers, with the words Qt's port info has for them.
std::vector<ListedPort> ListPortsForUser()
{
    const QList<QSerialPortInfo> infos = QSerialPortInfo::availablePorts();
    std::vector<ListedPort> ports;
    for (const std::string& name : serial::ListSystemSerialPorts()) {
        ListedPort port{name, {}, {}};
        const auto info = std::find_if(infos.begin(), infos.end(), [&](const QSerialPortInfo& i) {
            return i.systemLocation().toStdString() == name || i.portName().toStdString() == name;
        });
        if (info != infos.end()) {
            port.description = info->description().toStdString();
            port.serialNumber = info->serialNumber().toStdString();
        }
        ports.push_back(port);
    }
    return ports;
}

std::string FormatPortList(const std::vector<ListedPort>& ports)
{
    if (ports.empty())
        return "No serial ports found.\n";
    std::size_t width = 0;
    for (const ListedPort& port : ports)
        width = std::max(width, port.name.size());
    std::string text;
    for (const ListedPort& port : ports) {
        std::string line = port.name + std::string(width - port.name.size() + 2, ' ');
        line += port.description.empty() ? "(no description)" : port.description;
        if (!port.serialNumber.empty())
            line += "  serial " + port.serialNumber;
        text += line + "\n";
    }
    return text;
}

} // namespace uploader
