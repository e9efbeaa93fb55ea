// Finding ModemManager among the running processes and among a port's holders,
// with a real process of that name holding a real pseudo-terminal.
#include "OpenFailureText.h"
#include "PortHolders.h"
#include "PtyPair.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace serial;
namespace fs = std::filesystem;

namespace {

class Folder {
public:
    Folder()
    {
        std::string pattern = (fs::temp_directory_path() / "fd-holders-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~Folder() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// A process named ModemManager with the port open on its standard input, as
// the real one holds a port while it probes it: a shell that renames itself
// and waits on the port until it is killed, or until the test ends and the
// pseudo-terminal with it.
class ProcessHolding {
public:
    ProcessHolding(const char* name, const std::string& port)
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, port.c_str(), O_RDWR | O_NOCTTY, 0);
        const std::string script = std::string("printf %s ") + name + " > /proc/$$/comm && read -r _";
        char* argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"), const_cast<char*>(script.c_str()), nullptr};
        started_ = posix_spawn(&pid_, "/bin/sh", &actions, nullptr, argv, environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~ProcessHolding()
    {
        if (started_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool started() const { return started_; }

private:
    pid_t pid_ = -1;
    bool started_ = false;
};

// The spawned process opens the port after it started: look until it has.
PortHolders LookUntil(const std::string& port, bool (*seen)(const PortHolders&))
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    PortHolders holders = LookForPortHolders(port);
    while (!seen(holders) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        holders = LookForPortHolders(port);
    }
    return holders;
}

TEST(PortHolders, ModemManagerHoldingThePortIsFoundAlsoThroughALink)
{
    serialtest::PtyPair pty;
    Folder folder;
    const fs::path link = folder.path() / "link";
    fs::create_symlink(pty.slavePath(), link);
    ProcessHolding modemManager("ModemManager", pty.slavePath());
    ASSERT_TRUE(modemManager.started());

    const PortHolders holders = LookUntil(link.string(), [](const PortHolders& h) { return h.modemManagerHoldsPort; });
    EXPECT_TRUE(holders.modemManagerRunning);
    EXPECT_TRUE(holders.modemManagerHoldsPort);
    EXPECT_TRUE(holders.justPluggedIn) << "the pseudo-terminal appeared moments ago";
    EXPECT_NE(DescribeOpenFailure(link.string(), EBUSY).find("ModemManager holds it"), std::string::npos);
}

TEST(PortHolders, AnotherProgramHoldingThePortIsNotTakenForModemManager)
{
    serialtest::PtyPair pty;
    ProcessHolding other("minicom", pty.slavePath());
    ASSERT_TRUE(other.started());
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // a real ModemManager too could only be absent
    EXPECT_FALSE(LookForPortHolders(pty.slavePath()).modemManagerHoldsPort);
}

TEST(PortHolders, TheProgramHoldingAPortIsNamedWithItsProcessNumber)
{
    serialtest::PtyPair pty;
    EXPECT_EQ(ProcessHoldingPort(pty.slavePath()), "") << "only this process holds it";
    ProcessHolding other("minicom", pty.slavePath());
    ASSERT_TRUE(other.started());
    std::string holder;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (holder.find("(minicom)") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        holder = ProcessHoldingPort(pty.slavePath());
    }
    EXPECT_EQ(holder.rfind("pid ", 0), 0u) << holder;
    EXPECT_NE(holder.find("(minicom)"), std::string::npos) << holder;
}

// A system without ModemManager, laid out as /proc is: the advice stays general.
TEST(PortHolders, NoModemManagerAmongTheProcesses)
{
    Folder proc;
    fs::create_directories(proc.path() / "4242" / "fd");
    std::ofstream(proc.path() / "4242" / "comm") << "minicom\n";
    fs::create_symlink("/dev/ttyACM0", proc.path() / "4242" / "fd" / "3");
    fs::create_directories(proc.path() / "sys");

    const PortHolders holders = LookForPortHolders("/dev/ttyACM0", proc.path().string());
    EXPECT_FALSE(holders.modemManagerRunning);
    EXPECT_FALSE(holders.modemManagerHoldsPort);
}

} // namespace
