#pragma once
// Which serial ports to offer the user, and how a chosen name is opened. Shared by
// both programs and free of widgets: a window puts the list into its drop-down.
//
// The list holds the ports named on the command line first (so the first of
// them is the one selected after a scan), then the system's real serial ports by
// their device names: USB serial and ACM adapters and the on-board UARTs that
// exist. The Linux kernel registers a row of ttyS devices whether or not a UART
// answers behind them; those are left out.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace serial {

// One port as the lists show it.
struct PortInfo {
    std::string path;         // what is opened: "/dev/ttyUSB0", "COM3", a pty link
    std::string name;         // what a person recognises: "ttyUSB0", "COM3", a named path as given
    std::string description;  // the adapter's own words ("FT232R USB UART"), may be empty
    std::string manufacturer; // may be empty
    std::string serialNumber; // the adapter's, where it has one: the same adapter replugged keeps it

    // A port known only by its path, named as a person would name it.
    static PortInfo OfPath(const std::string& path);
    friend bool operator==(const PortInfo&, const PortInfo&) = default;
};

class PortDiscovery {
public:
    using Enumerator = std::function<std::vector<std::string>()>;
    using InfoEnumerator = std::function<std::vector<PortInfo>()>;

    explicit PortDiscovery(std::vector<std::string> namedPorts = {});
    // For tests: a stand-in for the system's port list.
    PortDiscovery(std::vector<std::string> namedPorts, Enumerator systemPorts);
    // With a cheap signature of the system's ports (see SystemPortsSignature).
    PortDiscovery(std::vector<std::string> namedPorts, InfoEnumerator systemPorts,
                  std::function<std::string()> signature = {});

    // The named ports in their order, then the system's ports; each path once.
    std::vector<PortInfo> ScanPorts() const;
    // Something that changes whenever the system's ports may have changed,
    // at a small part of a scan's cost; empty when there is no such shortcut
    // (then only a scan tells).
    std::string SystemPortsSignature() const;
    // The same, as paths.
    std::vector<std::string> Scan() const;

    const std::vector<std::string>& NamedPorts() const { return namedPorts_; }

private:
    std::vector<std::string> namedPorts_;
    InfoEnumerator systemPorts_;
    std::function<std::string()> signature_;
};

// The system's real serial ports, in the order the system lists them: device
// paths on POSIX ("/dev/ttyUSB0"), port names on Windows ("COM3").
std::vector<std::string> ListSystemSerialPorts();
// The same ports with what the system knows of their adapters.
std::vector<PortInfo> ListSystemSerialPortInfos();
// What the system's list of serial devices looks like, cheaply: on Linux the
// tty class's entries and the devices behind them (a scan through the system's
// port information takes some 15 ms, too much to repeat every second).
std::string SerialDevicesSignature(const std::string& sysfsClassTty = "/sys/class/tty");

// Whether a ttyS device is a placeholder without a UART behind it, as the kernel
// reports it under sysfsClassTty ("/sys/class/tty"): a port type of 0. Devices of
// other names, or whose type cannot be read, are taken as real.
bool IsPlaceholderUart(const std::string& portName, const std::string& sysfsClassTty = "/sys/class/tty");

// The number n of a name "COM1" … "COM15" (exact, case-sensitive: "COM1" is not
// "COM10", "com3" is nothing); nullopt for every other name.
std::optional<int> ComPortNumberOf(const std::string& name);

// The device to open for a name that is not COM1 … COM15: the name itself, a
// device path; on Windows a bare "COM16" gets the device namespace prefix.
std::string DevicePathOf(const std::string& name);

} // namespace serial
