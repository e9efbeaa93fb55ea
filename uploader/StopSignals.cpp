/*
 * On POSIX systems, turns SIGINT and SIGTERM into calls of onStop on the thread that owns the
 * notifier. The handler writes one byte to a non-blocking pipe. The notifier's slot drains the
 * pipe and calls onStop once per byte, with a running count. The pipe ends are kept in file-scope
 * variables, because the handler has no object to reach.
 */
#include "StopSignals.h"

#ifndef _WIN32
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace uploader {

#ifndef _WIN32
namespace {

int wakeRead = -1;
int wakeWrite = -1;
struct sigaction previousInt {};
struct sigaction previousTerm {};

extern "C" void OnStopSignal(int)
{
    // write may change errno under the code the signal interrupted, so errno is saved and put
    // back.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(wakeWrite, &byte, 1);
    errno = saved;
}

} // namespace

StopSignals::StopSignals(std::function<void(int)> onStop) : onStop_(std::move(onStop))
{
    int ends[2];
    // When the pipe cannot be made, no handler is installed, and the destructor, finding no
    // notifier, leaves the handlers alone.
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    wakeRead = ends[0];
    wakeWrite = ends[1];
    notifier_ = std::make_unique<QSocketNotifier>(wakeRead, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
        char bytes[16];
        ssize_t n;
        // The read end is non-blocking, so this loop stops once the pipe is empty instead of
        // waiting.
        while ((n = ::read(wakeRead, bytes, sizeof bytes)) > 0)
            for (ssize_t i = 0; i < n; ++i)
                onStop_(++count_);
    });
    struct sigaction stop {};
    stop.sa_handler = OnStopSignal;
    sigemptyset(&stop.sa_mask);
    stop.sa_flags = SA_RESTART;
    sigaction(SIGINT, &stop, &previousInt);
    sigaction(SIGTERM, &stop, &previousTerm);
}

StopSignals::~StopSignals()
{
    if (!notifier_)
        return;
    sigaction(SIGINT, &previousInt, nullptr);
    sigaction(SIGTERM, &previousTerm, nullptr);
    notifier_.reset();
    ::close(wakeRead);
    ::close(wakeWrite);
    wakeRead = wakeWrite = -1;
}
#else
// Windows: Ctrl-C ends the program as the console decides.
StopSignals::StopSignals(std::function<void(int)> onStop) : onStop_(std::move(onStop)) {}
StopSignals::~StopSignals() = default;
#endif

} // namespace uploader
