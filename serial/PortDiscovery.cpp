/*
 * Builds the list of serial ports to offer and turns a chosen name into what gets opened.
 * ScanPorts puts the ports named on the command line first, each path once, then merges in the
 * system's ports from an injected enumerator. By default that enumerator is Qt's QSerialPortInfo
 * list, with Linux placeholder ttyS devices dropped; an enumerator of bare paths is wrapped
 * through OfPath. SerialDevicesSignature reads the sysfs tty entries and the links behind them, so
 * a caller can skip a full scan when nothing has changed.
 */
#include "PortDiscovery.h"

#include <QSerialPortInfo>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace serial {

namespace {

// "/dev/ttyUSB0" is "ttyUSB0" to its user; a port named on the command line (a
// pseudo-terminal link, say) keeps the name the user gave it.
std::string NameOfSystemPath(const std::string& path)
{
#ifdef _WIN32
    return path;
#else
    // rfind at position 0 is a prefix test, and the search from index 5 allows no further slash.
    // So "/dev/ttyUSB0" becomes "ttyUSB0", while "/dev/pts/3" or "/dev/serial/by-id/x" keeps its
    // full path.
    if (path.rfind("/dev/", 0) == 0 && path.find('/', 5) == std::string::npos)
        return path.substr(5);
    return path;
#endif
}

} // namespace

PortInfo PortInfo::OfPath(const std::string& path)
{
    PortInfo info;
    info.path = path;
    info.name = NameOfSystemPath(path);
    return info;
}

PortDiscovery::PortDiscovery(std::vector<std::string> namedPorts)
    : PortDiscovery(std::move(namedPorts), InfoEnumerator(ListSystemSerialPortInfos),
                    [] { return SerialDevicesSignature(); })
{
}

// The constructor taking path lists sets no signature function, so the result is empty there and
// callers must scan to learn of changes.
std::string PortDiscovery::SystemPortsSignature() const { return signature_ ? signature_() : std::string(); }

PortDiscovery::PortDiscovery(std::vector<std::string> namedPorts, Enumerator systemPorts)
    : namedPorts_(std::move(namedPorts))
{
    // An empty enumerator leaves systemPorts_ empty, and ScanPorts then lists only the named
    // ports.
    if (systemPorts)
        systemPorts_ = [paths = std::move(systemPorts)] {
            std::vector<PortInfo> ports;
            for (const std::string& path : paths())
                ports.push_back(PortInfo::OfPath(path));
            return ports;
        };
}

PortDiscovery::PortDiscovery(std::vector<std::string> namedPorts, InfoEnumerator systemPorts,
                             std::function<std::string()> signature)
    : namedPorts_(std::move(namedPorts)), systemPorts_(std::move(systemPorts)), signature_(std::move(signature))
{
}

std::vector<PortInfo> PortDiscovery::ScanPorts() const
{
    std::vector<PortInfo> ports;
    auto listed = [&ports](const std::string& path) {
        return std::any_of(ports.begin(), ports.end(), [&](const PortInfo& p) { return p.path == path; });
    };
    // A path named twice is listed once, at its first position, because listed() checks the
    // entries gathered so far.
    for (const std::string& path : namedPorts_) {
        if (!listed(path)) {
            PortInfo named;
            named.path = named.name = path;
            ports.push_back(named);
        }
    }
    if (systemPorts_) {
        // A system port with a new path is appended. One whose path is already listed replaces
        // that entry only while it has neither description nor serial number, that is, a bare
        // named port. Any other match is dropped.
        for (PortInfo& port : systemPorts_()) {
            auto same = std::find_if(ports.begin(), ports.end(), [&](const PortInfo& p) { return p.path == port.path; });
            if (same == ports.end())
                ports.push_back(std::move(port));
            else if (same->description.empty() && same->serialNumber.empty()) {
                // A named port that is also a system port: keep the user's name,
                // learn what the system knows of its adapter.
                port.name = same->name;
                *same = std::move(port);
            }
        }
    }
    return ports;
}

std::vector<std::string> PortDiscovery::Scan() const
{
    std::vector<std::string> paths;
    for (const PortInfo& port : ScanPorts())
        paths.push_back(port.path);
    return paths;
}

std::vector<std::string> ListSystemSerialPorts()
{
    std::vector<std::string> ports;
    for (const PortInfo& port : ListSystemSerialPortInfos())
        ports.push_back(port.path);
    return ports;
}

std::vector<PortInfo> ListSystemSerialPortInfos()
{
    std::vector<PortInfo> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
#ifdef _WIN32
        // On Windows the port name ("COM3") is the path; elsewhere the system location
        // ("/dev/ttyUSB0") is.
        PortInfo port = PortInfo::OfPath(info.portName().toStdString());
#else
        // Uses the default sysfs directory "/sys/class/tty".
        if (IsPlaceholderUart(info.portName().toStdString()))
            continue;
        PortInfo port = PortInfo::OfPath(info.systemLocation().toStdString());
#endif
        port.description = info.description().toStdString();
        port.manufacturer = info.manufacturer().toStdString();
        port.serialNumber = info.serialNumber().toStdString();
        ports.push_back(std::move(port));
    }
    return ports;
}

std::string SerialDevicesSignature(const std::string& sysfsClassTty)
{
#ifdef _WIN32
    (void)sysfsClassTty;
    return {};
#else
    // With an error_code, a directory that cannot be read yields an empty signature instead of an
    // exception. Each entry adds a line such as "ttyUSB0>target", and a link that cannot be read
    // adds an empty target.
    std::error_code error;
    std::string signature;
    for (const auto& entry : std::filesystem::directory_iterator(sysfsClassTty, error)) {
        signature += entry.path().filename().string();
        signature += '>';
        signature += std::filesystem::read_symlink(entry.path(), error).string();
        signature += '\n';
    }
    return signature;
#endif
}

bool IsPlaceholderUart(const std::string& portName, const std::string& sysfsClassTty)
{
    if (portName.rfind("ttyS", 0) != 0)
        return false;
    // For example "/sys/class/tty/ttyS3/type". A missing file or a non-number fails the
    // extraction, so only a type actually read as 0 marks a placeholder.
    std::ifstream typeFile(sysfsClassTty + "/" + portName + "/type");
    int type = -1;
    return typeFile >> type && type == 0;
}

std::optional<int> ComPortNumberOf(const std::string& name)
{
    // Only COM1 through COM15 match, so "COM16" gives nullopt and is opened through DevicePathOf.
    for (int n = 1; n <= 15; ++n)
        if (name == "COM" + std::to_string(n))
            return n;
    return std::nullopt;
}

std::string DevicePathOf(const std::string& name)
{
#ifdef _WIN32
    // A bare name with no slash or backslash, such as "COM16", becomes "\\.\COM16". Names that
    // already start with "\\" or contain a separator pass through unchanged.
    if (name.rfind("\\\\", 0) != 0 && name.find_first_of("\\/") == std::string::npos)
        return "\\\\.\\" + name;
#endif
    return name;
}

} // namespace serial
