#pragma once
// Who else may hold a serial port, for the advice when it will not open. On
// Linux desktops ModemManager opens every serial port that appears, to see
// whether a modem answers, and holds it for some seconds: a flight controller
// just plugged in is then busy for a moment.
#include <chrono>
#include <string>

namespace serial {

struct PortHolders {
    bool modemManagerRunning = false;
    bool modemManagerHoldsPort = false; // seen among its open files (readable when we may look)
    bool justPluggedIn = false;         // the device node appeared moments ago
};

// How long after its device node appeared a port counts as just plugged in.
inline constexpr std::chrono::seconds JustPluggedInWindow{60};

// Looks through procRoot (/proc) for a running ModemManager and its open files,
// and at the device node's age.
PortHolders LookForPortHolders(const std::string& path, const std::string& procRoot = "/proc");

// "pid 1234 (minicom)" for the first other process found with the device open,
// so that "the port is busy" can name it; empty when none can be seen (another
// user's processes cannot be looked into, and only Linux has procRoot).
std::string ProcessHoldingPort(const std::string& path, const std::string& procRoot = "/proc");

} // namespace serial
