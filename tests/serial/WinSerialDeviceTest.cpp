// The Win32 device layer on a real COM port whose far end the test drives
// through a second port of a joined pair (under Wine: two pseudo-terminals
// joined by socat). FD_TEST_PORT and FD_TEST_PEER name the two ports.
#include "SerialDevice.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using namespace serial;

namespace {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

// Generous: the deadlines only bound a hang; Wine and socat pass bytes on
// asynchronously.
constexpr auto Deadline = std::chrono::seconds(20);

// Returns the number after "COM" in the variable, e.g. "COM7" gives 7; unset or any other prefix
// gives 0, which SetUp rejects.
int PortNumber(const char* variable)
{
    const char* name = std::getenv(variable);
    if (!name || std::string(name).rfind("COM", 0) != 0)
        return 0;
    return std::atoi(name + 3);
}

// rounds copies of 0 to 255 in order; 8 rounds make 2048 bytes.
Bytes AllByteValues(int rounds)
{
    Bytes bytes;
    for (int r = 0; r < rounds; ++r)
        for (int b = 0; b < 256; ++b)
            bytes.push_back(static_cast<uint8_t>(b));
    return bytes;
}

// The far end, on the plain communications API: raw 8N1, reads that return at once.
class Peer {
public:
    explicit Peer(int number)
    {
        // Share mode 0 and no overlapped I/O; on failure the constructor returns with the handle
        // invalid, which isOpen reports.
        handle_ = CreateFileA(ComPortDeviceName(number).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, 0, nullptr);
        if (handle_ == INVALID_HANDLE_VALUE)
            return;
        DCB dcb{};
        dcb.DCBlength = sizeof dcb;
        // Starts from the port's current DCB, so fields not set below keep their values; return
        // codes are not checked.
        GetCommState(handle_, &dcb);
        dcb.BaudRate = 115200;
        dcb.fBinary = 1;
        dcb.ByteSize = 8;
        dcb.Parity = NOPARITY;
        dcb.StopBits = ONESTOPBIT;
        dcb.fOutX = dcb.fInX = 0;
        SetCommState(handle_, &dcb);
        COMMTIMEOUTS timeouts{};
        // ReadIntervalTimeout MAXDWORD with zero total timeouts makes ReadFile return at once with
        // whatever is buffered, possibly nothing.
        timeouts.ReadIntervalTimeout = MAXDWORD;
        SetCommTimeouts(handle_, &timeouts);
    }
    ~Peer()
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
    }
    bool isOpen() const { return handle_ != INVALID_HANDLE_VALUE; }

    void write(const Bytes& bytes)
    {
        DWORD written = 0;
        // ASSERT in a void helper returns only from this helper; the test goes on with a recorded
        // failure.
        ASSERT_TRUE(WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
        ASSERT_EQ(written, bytes.size());
    }

    Bytes read(std::size_t count)
    {
        Bytes got;
        const auto end = Clock::now() + Deadline;
        // A failed ReadFile ends the loop with what was gathered; an empty read sleeps 5 ms so the
        // loop does not spin.
        while (got.size() < count && Clock::now() < end) {
            uint8_t buffer[4096];
            DWORD n = 0;
            if (!ReadFile(handle_, buffer, sizeof buffer, &n, nullptr))
                break;
            got.insert(got.end(), buffer, buffer + n);
            if (n == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return got;
    }

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

class WinComPort : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The numbers come first, then the peer, then the device; settings start from the port's
        // current ones and then match the peer's 115200 8N1 without XON/XOFF.
        ASSERT_NE(portNumber, 0) << "FD_TEST_PORT names no COM port (run through tools/wine-test.sh --com-pair)";
        ASSERT_NE(peerNumber, 0) << "FD_TEST_PEER names no COM port";
        ASSERT_TRUE(peer.isOpen()) << "COM" << peerNumber;
        ASSERT_TRUE(device->open(ComPortDeviceName(portNumber))) << device->lastErrorText();
        ASSERT_TRUE(device->setupQueues(4096, 4096)) << device->lastErrorText();
        LineSettings settings;
        ASSERT_TRUE(device->getLineSettings(settings)) << device->lastErrorText();
        settings.baudRate = 115200;
        settings.byteSize = 8;
        settings.parity = Parity::None;
        settings.stopBits = StopBits::One;
        settings.xonXoffInput = settings.xonXoffOutput = false;
        ASSERT_TRUE(device->setLineSettings(settings)) << device->lastErrorText();
    }

    // What the device reads until count bytes came or the deadline passed,
    // waiting as a reader thread does.
    Bytes readAll(std::size_t count)
    {
        Bytes got;
        const auto end = Clock::now() + Deadline;
        while (got.size() < count && Clock::now() < end) {
            if (device->waitForInput(100) != WaitResult::Readable)
                continue;
            uint8_t buffer[4096];
            uint32_t n = 0;
            EXPECT_TRUE(device->read(buffer, sizeof buffer, n)) << device->lastErrorText();
            got.insert(got.end(), buffer, buffer + n);
        }
        return got;
    }

    // Polls clearError every 10 ms until the queued count reaches expected or the deadline passes,
    // and returns the last count; with expected 0 it returns after the first poll.
    uint32_t queuedWhenSettled(uint32_t expected)
    {
        uint32_t errors = 0, queued = 0;
        const auto end = Clock::now() + Deadline;
        while (Clock::now() < end) {
            EXPECT_TRUE(device->clearError(errors, queued)) << device->lastErrorText();
            if (queued >= expected)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return queued;
    }

    const int portNumber = PortNumber("FD_TEST_PORT");
    const int peerNumber = PortNumber("FD_TEST_PEER");
    // Members initialise in declaration order, so peerNumber is read before the peer opens it.
    Peer peer{peerNumber};
    // The platform's device, used only through the SerialDevice interface.
    std::unique_ptr<SerialDevice> device = CreateSystemDevice();
};

TEST_F(WinComPort, TakesTheLineSettingsAndKeepsThem)
{
    LineSettings settings;
    ASSERT_TRUE(device->getLineSettings(settings)) << device->lastErrorText();
    EXPECT_EQ(settings.baudRate, 115200u);
    EXPECT_EQ(settings.byteSize, 8);
    EXPECT_EQ(settings.parity, Parity::None);
    EXPECT_EQ(settings.stopBits, StopBits::One);
    EXPECT_FALSE(settings.xonXoffInput || settings.xonXoffOutput);
}

// All 256 values, those a cooked line would eat or change (XON, XOFF, CR, LF,
// ^C) included: the port is raw in both directions.
TEST_F(WinComPort, WritesEveryByteValueUnchanged)
{
    // 2048 bytes, eight rounds of every value.
    const Bytes sent = AllByteValues(8);
    uint32_t written = 0;
    ASSERT_TRUE(device->write(sent.data(), static_cast<uint32_t>(sent.size()), written)) << device->lastErrorText();
    EXPECT_EQ(written, sent.size());
    EXPECT_EQ(peer.read(sent.size()), sent);
}

TEST_F(WinComPort, ReadsWhatTheFarEndSendsWithoutBlockingBefore)
{
    uint8_t buffer[16];
    uint32_t n = 99;
    const auto before = Clock::now();
    ASSERT_TRUE(device->read(buffer, sizeof buffer, n)) << device->lastErrorText();
    EXPECT_EQ(n, 0u) << "nothing was sent yet";
    // The 5-second bound only catches a read that blocks while nothing is waiting.
    EXPECT_LT(Clock::now() - before, std::chrono::seconds(5)) << "a read with nothing waiting returns at once";
    // With nothing sent, a 50 timeout ends as TimedOut.
    EXPECT_EQ(device->waitForInput(50), WaitResult::TimedOut);

    const Bytes sent = AllByteValues(8);
    peer.write(sent);
    EXPECT_EQ(readAll(sent.size()), sent);
}

TEST_F(WinComPort, PurgeDropsWhatIsWaitingAndOnlyThat)
{
    peer.write(Bytes(100, 0x55));
    // All 100 bytes must be queued before the purge, so the purge does not race their arrival.
    ASSERT_EQ(queuedWhenSettled(100), 100u);
    // After purging both directions the queue is empty and a read returns nothing, yet bytes sent
    // afterwards still arrive.
    ASSERT_TRUE(device->purge(PurgeRxAbort | PurgeRxClear | PurgeTxAbort | PurgeTxClear)) << device->lastErrorText();
    EXPECT_EQ(queuedWhenSettled(0), 0u);
    uint8_t buffer[128];
    uint32_t n = 0;
    ASSERT_TRUE(device->read(buffer, sizeof buffer, n));
    EXPECT_EQ(n, 0u);

    const Bytes after{'a', 'f', 't', 'e', 'r'};
    peer.write(after);
    EXPECT_EQ(readAll(after.size()), after);
}

TEST_F(WinComPort, AWaitEndsWhenInterrupted)
{
    device->interruptWait();
    // A wake-up sent before the wait ends an unbounded wait at once.
    EXPECT_EQ(device->waitForInput(-1), WaitResult::Interrupted);
}

TEST_F(WinComPort, ClosedThePortIsGoneAndOpensAgain)
{
    device->close();
    EXPECT_FALSE(device->isOpen());
    uint8_t buffer[4];
    uint32_t n = 0;
    // A closed device fails a read with ERROR_INVALID_HANDLE, and a wait returns Gone.
    EXPECT_FALSE(device->read(buffer, sizeof buffer, n));
    EXPECT_EQ(device->lastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(device->waitForInput(-1), WaitResult::Gone) << "a reader loop ends instead of spinning";

    // The same port opens again and carries bytes to the peer.
    ASSERT_TRUE(device->open(ComPortDeviceName(portNumber))) << device->lastErrorText();
    const Bytes sent{1, 2, 3};
    uint32_t written = 0;
    ASSERT_TRUE(device->write(sent.data(), 3, written));
    EXPECT_EQ(peer.read(3), sent);
}

TEST(WinComPortName, IsTheDevicePathThatReachesEveryPortNumber)
{
    // The \\.\COMn form is used for every number, those above 9 included.
    EXPECT_EQ(ComPortDeviceName(5), "\\\\.\\COM5");
    EXPECT_EQ(ComPortDeviceName(12), "\\\\.\\COM12");
}

TEST(WinComPortAbsent, FailsWithTheSystemsReason)
{
    auto device = CreateSystemDevice();
    // COM42 is expected to be absent; only a nonzero error code and some error text are required.
    EXPECT_FALSE(device->open(ComPortDeviceName(42)));
    EXPECT_FALSE(device->isOpen());
    EXPECT_NE(device->lastError(), 0);
    EXPECT_FALSE(device->lastErrorText().empty());
}

} // namespace
