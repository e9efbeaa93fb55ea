#include "PortHolders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>

namespace serial {
namespace {

namespace fs = std::filesystem;

std::string CommandNameOf(const fs::path& process)
{
    std::ifstream comm(process / "comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

// A symbolic link (the simulator's, /dev/serial/by-id/...) names the same port
// as the device node it points to.
fs::path Canonical(const std::string& path)
{
    std::error_code error;
    fs::path resolved = fs::canonical(path, error);
    return error ? fs::path(path) : resolved;
}

// Calls visit for each entry of a folder until it returns true; a folder that
// cannot be read or vanishes meanwhile (a process that ended) ends the walk
// quietly, where a range-for would throw.
template <typename Visit>
bool AnyEntry(const fs::path& folder, Visit visit)
{
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (visit(it->path()))
            return true;
    }
    return false;
}

bool HasOpen(const fs::path& process, const fs::path& device)
{
    // Another user's process (ModemManager runs as root) cannot be looked into.
    return AnyEntry(process / "fd", [&](const fs::path& fd) {
        std::error_code unreadable;
        return fs::read_symlink(fd, unreadable) == device;
    });
}

bool IsProcess(const fs::path& process)
{
    const std::string pid = process.filename().string();
    return !pid.empty() && pid.find_first_not_of("0123456789") == std::string::npos;
}

bool IsNew(const std::string& path)
{
    struct stat info{};
    if (stat(path.c_str(), &info) != 0)
        return false;
    const std::time_t age = std::time(nullptr) - info.st_ctime;
    return age >= 0 && age < JustPluggedInWindow.count();
}

} // namespace

PortHolders LookForPortHolders(const std::string& path, const std::string& procRoot)
{
    PortHolders holders;
    const fs::path device = Canonical(path);
    AnyEntry(procRoot, [&](const fs::path& process) {
        if (IsProcess(process) && CommandNameOf(process) == "ModemManager") {
            holders.modemManagerRunning = true;
            holders.modemManagerHoldsPort = holders.modemManagerHoldsPort || HasOpen(process, device);
        }
        return false;
    });
    holders.justPluggedIn = IsNew(path);
    return holders;
}

std::string ProcessHoldingPort(const std::string& path, const std::string& procRoot)
{
    const fs::path device = Canonical(path);
    const std::string self = std::to_string(getpid());
    std::string holder;
    AnyEntry(procRoot, [&](const fs::path& process) {
        const std::string pid = process.filename().string();
        if (!IsProcess(process) || pid == self || !HasOpen(process, device))
            return false;
        const std::string name = CommandNameOf(process);
        holder = "pid " + pid + (name.empty() ? "" : " (" + name + ")");
        return true;
    });
    return holder;
}

} // namespace serial
