#include "OpenFailureText.h"

#include <grp.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace serial {
namespace {

std::string OwningGroup(const std::string& path)
{
    struct stat info{};
    if (stat(path.c_str(), &info) != 0)
        return {};
    if (const group* g = getgrgid(info.st_gid))
        return g->gr_name;
    return std::to_string(info.st_gid);
}

// Stopping it is for the user to decide: it is what makes a mobile broadband
// stick work, so only the way is shown.
constexpr const char* KeepModemManagerAway =
    " (if no modem is in use: sudo systemctl stop ModemManager)";

std::string WhoHoldsIt(const PortHolders& holders)
{
    if (holders.modemManagerHoldsPort)
        return std::string(". ModemManager holds it: it probes every serial port that is plugged in, for some "
                           "seconds. Wait a moment and try again") +
               KeepModemManagerAway;
    if (holders.modemManagerRunning && holders.justPluggedIn)
        return std::string(". The port was just plugged in and ModemManager is running: it probes new serial "
                           "ports for some seconds. Wait a moment and try again") +
               KeepModemManagerAway;
    // Our own open asks for exclusive use, and so do other serial programs.
    return ". Another program is using the port; close it and try again";
}

} // namespace

std::string DescribeOpenFailure(const std::string& path, int error)
{
    return DescribeOpenFailure(path, error, error == EBUSY ? LookForPortHolders(path) : PortHolders{});
}

std::string DescribeOpenFailure(const std::string& path, int error, const PortHolders& holders)
{
    std::string text = path + ": " + std::strerror(error);
    if (error == EACCES || error == EPERM) {
        std::string group = OwningGroup(path);
        if (group.empty())
            group = "dialout";
        text += ". Your user must be in the group \"" + group + "\" that owns the device. Add it with:  sudo usermod -aG " +
                group + " $USER  then log out and in again";
    } else if (error == EBUSY) {
        text += WhoHoldsIt(holders);
    }
    return text;
}

} // namespace serial
