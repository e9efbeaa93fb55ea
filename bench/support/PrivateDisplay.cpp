/*
 * Chooses the platform a window benchmark draws on: it spawns a private Xvfb and points DISPLAY
 * and QT_QPA_PLATFORM at it, or falls back to offscreen, and it kills and reaps the server on
 * destruction. TakePlatformArgument pulls --platform= out of argv before the benchmark library
 * parses it.
 */
#include "PrivateDisplay.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace benchsupport {

PrivateDisplay::PrivateDisplay(const std::string& platform)
{
    // With "auto" or "xcb", Xvfb is tried first; "offscreen" skips it.
    if (platform != "offscreen" && StartXvfb()) {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        return;
    }
    // Only a failed "xcb" request leaves ok_ false; "auto" falls back quietly.
    ok_ = platform != "xcb";
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    description_ = ok_ ? "offscreen" : "xcb wanted but Xvfb did not start";
}

PrivateDisplay::~PrivateDisplay()
{
    // server_ is positive only if the spawn succeeded and Xvfb reported its display.
    if (server_ > 0) {
        kill(server_, SIGTERM);
        waitpid(server_, nullptr, 0);
    }
}

// Xvfb picks a free display number itself and writes it to the pipe once it
// accepts connections, so two benchmarks never race for one number.
bool PrivateDisplay::StartXvfb()
{
    int ready[2];
    if (pipe(ready) != 0)
        return false;
    // The read end is closed in Xvfb; only the write end, named by number in -displayfd, is
    // inherited.
    fcntl(ready[0], F_SETFD, FD_CLOEXEC);
    const std::string fd = std::to_string(ready[1]);
    const char* const args[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24",
                                "-nolisten", "tcp", "-noreset", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int spawned =
        posix_spawnp(&server_, "Xvfb", &actions, nullptr, const_cast<char* const*>(args), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Dropping the parent's write end lets read see end of file if Xvfb dies before reporting.
    close(ready[1]);
    if (spawned != 0) {
        server_ = -1;
        close(ready[0]);
        return false;
    }
    std::string display;
    pollfd wait{ready[0], POLLIN, 0};
    char c;
    // Reads up to the newline, waiting at most ten seconds for each byte.
    while (poll(&wait, 1, 10000) == 1 && read(ready[0], &c, 1) == 1 && c != '\n')
        display += c;
    close(ready[0]);
    if (display.empty()) {
        kill(server_, SIGTERM);
        waitpid(server_, nullptr, 0);
        server_ = -1;
        return false;
    }
    setenv("DISPLAY", (":" + display).c_str(), 1);
    description_ = "xcb on Xvfb :" + display;
    return true;
}

std::string TakePlatformArgument(int& argc, char** argv)
{
    std::string platform = "auto";
    const char* const prefix = "--platform=";
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], prefix, std::strlen(prefix)) == 0)
            platform = argv[i] + std::strlen(prefix);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    // Keeps argv null-terminated after the shifted arguments.
    argv[argc] = nullptr;
    return platform;
}

} // namespace benchsupport
