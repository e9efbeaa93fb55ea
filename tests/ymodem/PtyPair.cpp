/*
 * Opens a pseudo-terminal pair, writes to the master until every byte has gone, and reads the
 * master through a buffer. ReadByte hands out buffered bytes first and only polls for a fresh read
 * of up to 4096 bytes once they run out. ReadUntilQuiet repeats ReadByte until one call waits the
 * whole quiet time in vain.
 */
#include "PtyPair.h"

#include <cerrno>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace ymodem_test {

PtyPair::PtyPair()
{
    char name[256] = {};
    if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    slavePath_ = name;
    termios raw{};
    tcgetattr(slave_, &raw);
    // The slave is made raw before anyone else opens it, so no byte is echoed or translated.
    cfmakeraw(&raw);
    tcsetattr(slave_, TCSANOW, &raw);
}

PtyPair::~PtyPair()
{
    CloseMaster();
    close(slave_);
}

void PtyPair::CloseMaster()
{
    if (master_ >= 0)
        close(master_);
    master_ = -1;
}

void PtyPair::Write(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = ::write(master_, bytes, size);
        if (n < 0) {
            // An interrupted or would-block write is retried until every byte is taken.
            if (errno == EINTR || errno == EAGAIN)
                continue;
            throw std::runtime_error("write to pty master failed");
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
}

int PtyPair::SlaveQueued() const
{
    int queued = 0;
    // If the ioctl fails, queued stays 0.
    ioctl(slave_, FIONREAD, &queued);
    return queued;
}

int PtyPair::ReadByte(std::chrono::milliseconds timeout)
{
    if (next_ < pending_.size())
        return pending_[next_++];
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(timeout.count())) <= 0 || !(p.revents & POLLIN))
        return -1;
    pending_.resize(4096);
    const ssize_t n = ::read(master_, pending_.data(), pending_.size());
    // A failed or empty read leaves the buffer empty, so the call returns -1 just as a timeout
    // does.
    pending_.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    next_ = 0;
    return next_ < pending_.size() ? pending_[next_++] : -1;
}

std::vector<uint8_t> PtyPair::ReadUntilQuiet(std::chrono::milliseconds quiet)
{
    std::vector<uint8_t> bytes;
    for (int c = ReadByte(quiet); c >= 0; c = ReadByte(quiet))
        bytes.push_back(static_cast<uint8_t>(c));
    return bytes;
}

} // namespace ymodem_test
