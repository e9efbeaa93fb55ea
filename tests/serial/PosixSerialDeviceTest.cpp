// The termios device against a real pseudo-terminal: the byte path, the line
// settings as the kernel holds them, the waits a reader thread relies on.
#include "PosixSerialDevice.h"
#include "PtyPair.h"
#include "TermiosLineSettings.h"

#include <gtest/gtest.h>

#include <sys/ioctl.h>
#include <termios.h>

#include <cerrno>
#include <future>
#include <thread>

using namespace serial;
using serialtest::AllByteValues;
using serialtest::PtyPair;

namespace {

// Fixture: a PosixSerialDevice opened on the slave of a fresh pseudo-terminal pair, with the test
// holding the master and its own slave descriptor.
class PtyDevice : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(device.open(pty.slavePath())) << device.lastErrorText(); }

    // Reads through the test's own slave descriptor; the kernel keeps one termios record per
    // terminal, so this shows what the device set.
    termios slaveTermios() const
    {
        termios t{};
        tcgetattr(pty.slave(), &t);
        return t;
    }

    // Reads what is waiting until count bytes came (the pty hands bytes over
    // asynchronously) or a generous deadline passed.
    std::vector<uint8_t> readAll(std::size_t count)
    {
        std::vector<uint8_t> got;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (got.size() < count && std::chrono::steady_clock::now() < end) {
            // Timeouts and other wait results just loop back; only the outer deadline bounds the
            // whole read.
            if (device.waitForInput(100) != WaitResult::Readable)
                continue;
            uint8_t buffer[4096];
            uint32_t n = 0;
            // Only the n bytes actually read are appended, so an empty read adds nothing.
            EXPECT_TRUE(device.read(buffer, sizeof buffer, n));
            got.insert(got.end(), buffer, buffer + n);
        }
        return got;
    }

    PtyPair pty;
    PosixSerialDevice device;
};

TEST_F(PtyDevice, OpensRawExclusiveAndReleasesTheTtyOnClose)
{
    const termios t = slaveTermios();
    // Raw mode: no line editing, echo or signal characters, no CR-to-NL or XON/XOFF on input, no
    // output processing, and CLOCAL so modem lines are ignored.
    EXPECT_FALSE(t.c_lflag & (ICANON | ECHO | ISIG));
    EXPECT_FALSE(t.c_iflag & (ICRNL | IXON));
    EXPECT_FALSE(t.c_oflag & OPOST);
    EXPECT_TRUE(t.c_cflag & CLOCAL);
    int exclusive = 0;
    // TIOCGEXCL reports whether the terminal is in exclusive mode; the device's open left it on.
    ASSERT_EQ(ioctl(pty.slave(), TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 1);

    device.close();
    EXPECT_FALSE(device.isOpen());
    // The test's own slave descriptor is still open, so exclusive mode is off only because the
    // device's close cleared it.
    ASSERT_EQ(ioctl(pty.slave(), TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 0) << "a closed port must not keep others out";
    // The released terminal can be opened again.
    EXPECT_TRUE(device.open(pty.slavePath()));
}

TEST_F(PtyDevice, PassesEveryByteValueUnchangedBothWays)
{
    const auto bytes = AllByteValues();
    // All 256 values go master to device first, then device to master.
    pty.writeMaster(bytes);
    EXPECT_EQ(readAll(bytes.size()), bytes);

    uint32_t written = 0;
    ASSERT_TRUE(device.write(bytes.data(), static_cast<uint32_t>(bytes.size()), written));
    EXPECT_EQ(written, bytes.size());
    EXPECT_EQ(pty.readMaster(bytes.size()), bytes);
}

TEST_F(PtyDevice, ReportsTheQueuedCountAndReadsWithoutBlocking)
{
    uint8_t buffer[16];
    // Preset to 99 to prove the empty read really writes zero.
    uint32_t n = 99;
    EXPECT_TRUE(device.read(buffer, sizeof buffer, n));
    EXPECT_EQ(n, 0u) << "nothing waiting is an empty read, not a failure";

    pty.writeMaster({1, 2, 3, 4, 5});
    // The wait ends on the first byte, but all five may not yet be queued, hence the polling loop
    // below.
    ASSERT_EQ(device.waitForInput(10000), WaitResult::Readable);
    // Preset to 1 to prove clearError overwrites it.
    uint32_t errors = 1;
    uint32_t queued = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (queued < 5 && std::chrono::steady_clock::now() < end)
        ASSERT_TRUE(device.clearError(errors, queued));
    EXPECT_EQ(queued, 5u);
    EXPECT_EQ(errors, 0u) << "a pty keeps no error counters";

    // Reading 3 of the 5 leaves 2 queued, which the receive purge then drops, so the count falls
    // to 0.
    ASSERT_TRUE(device.read(buffer, 3, n));
    EXPECT_EQ(n, 3u);
    ASSERT_TRUE(device.purge(PurgeRxClear));
    ASSERT_TRUE(device.clearError(errors, queued));
    EXPECT_EQ(queued, 0u);
}

TEST_F(PtyDevice, ModemCallsFailOnAPtyAndLeaveThePortUsable)
{
    uint32_t status = 0;
    // A pseudo-terminal has no modem lines, so the status call fails and lastError keeps the
    // errno, ENOTTY.
    EXPECT_FALSE(device.modemStatus(status));
    EXPECT_EQ(device.lastError(), ENOTTY);
    // Setting DTR fails too, yet reading afterwards still works.
    EXPECT_FALSE(device.setModemControl(ModemControl::SetDtr));
    pty.writeMaster({42});
    EXPECT_EQ(readAll(1), std::vector<uint8_t>{42});
}

TEST_F(PtyDevice, ALargeWriteCompletesWhileThePeerDrains)
{
    // 200000 bytes exceed what the pseudo-terminal buffers, so the write has to wait for the
    // concurrent reader to drain it.
    device.setWriteStallTimeout(30000); // a loaded machine may starve the reader for a while
    std::vector<uint8_t> data(200000);
    // i * 7 cut to a byte gives a repeating pattern, e.g. i = 37 gives 259, which becomes 3, so
    // dropped or reordered bytes show.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 7);
    // The reader starts before the write, otherwise the write would stall once the buffer is full.
    auto received = std::async(std::launch::async, [&] { return pty.readMaster(data.size()); });
    uint32_t written = 0;
    EXPECT_TRUE(device.write(data.data(), static_cast<uint32_t>(data.size()), written)) << device.lastErrorText();
    EXPECT_EQ(written, data.size());
    EXPECT_EQ(received.get(), data);
}

TEST_F(PtyDevice, AWriteNobodyTakesGivesUpInsteadOfHanging)
{
    device.setWriteStallTimeout(50);
    // 1 MiB that nobody reads: the write fills the buffer, stalls past the short timeout and fails
    // with ETIMEDOUT, reporting the partial count it managed.
    std::vector<uint8_t> data(1 << 20, 0x55);
    uint32_t written = 0;
    EXPECT_FALSE(device.write(data.data(), static_cast<uint32_t>(data.size()), written));
    EXPECT_EQ(device.lastError(), ETIMEDOUT);
    EXPECT_GT(written, 0u);
    EXPECT_LT(written, data.size());
}

TEST_F(PtyDevice, WaitEndsOnTimeoutInputAndInterrupt)
{
    // Nothing waiting and a timeout of 1 gives TimedOut.
    EXPECT_EQ(device.waitForInput(1), WaitResult::TimedOut);

    device.interruptWait();
    EXPECT_EQ(device.waitForInput(-1), WaitResult::Interrupted) << "a wake-up sent before the wait is kept";
    EXPECT_EQ(device.waitForInput(1), WaitResult::TimedOut) << "and used once";

    // An unbounded wait on another thread ends with Interrupted; since a wake-up sent before the
    // wait is kept, either order of the two threads gives the same result.
    auto waiting = std::async(std::launch::async, [&] { return device.waitForInput(-1); });
    device.interruptWait();
    EXPECT_EQ(waiting.get(), WaitResult::Interrupted);

    waiting = std::async(std::launch::async, [&] { return device.waitForInput(-1); });
    // An arriving byte ends an unbounded wait as Readable.
    pty.writeMaster({7});
    EXPECT_EQ(waiting.get(), WaitResult::Readable);
}

TEST_F(PtyDevice, AVanishedPeerIsGoneToEveryWaitNotReadable)
{
    // A reader that got Readable here would read nothing and wait again: a spin.
    pty.closeMaster();
    // Even with no timeout, each of the repeated waits returns Gone at once.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(device.waitForInput(-1), WaitResult::Gone);
}

TEST_F(PtyDevice, IsVanishedOnceThePeerHungUpButNotWhenClosedByItsOwner)
{
    // Bytes are written and seen as readable first, so vanished is checked on a live port with
    // data queued.
    pty.writeMaster({1, 2, 3});
    ASSERT_EQ(device.waitForInput(10000), WaitResult::Readable);
    EXPECT_FALSE(device.vanished()) << "a live port with bytes waiting";
    pty.closeMaster();
    // The hang-up is seen without any wait or read in between.
    EXPECT_TRUE(device.vanished());
    device.close();
    // After the owner's close, vanished reports false again.
    EXPECT_FALSE(device.vanished()) << "closed by its owner is not lost";
}

TEST(PosixSerialDevice, AClosedDeviceRefusesEveryCallAndIsGoneToAWaiter)
{
    PosixSerialDevice device;
    uint32_t a = 0, b = 0;
    uint8_t byte = 0;
    LineSettings settings;
    // On a never-opened device each call fails with EBADF, and an unbounded wait returns Gone
    // instead of blocking.
    EXPECT_FALSE(device.setupQueues(4096, 4096));
    EXPECT_FALSE(device.clearError(a, b));
    EXPECT_FALSE(device.read(&byte, 1, a));
    EXPECT_FALSE(device.write(&byte, 1, a));
    EXPECT_FALSE(device.getLineSettings(settings));
    EXPECT_EQ(device.lastError(), EBADF);
    EXPECT_EQ(device.waitForInput(-1), WaitResult::Gone);
}

struct OpenFailureCase {
    const char* path;
    int error;
};

void PrintTo(const OpenFailureCase& c, std::ostream* os) { *os << c.path; }

class FailedOpen : public ::testing::TestWithParam<OpenFailureCase> {};

TEST_P(FailedOpen, ReportsTheSystemErrorWithThePath)
{
    PosixSerialDevice device;
    // /dev/null opens but is not a terminal, so the open still fails with ENOTTY and leaves the
    // device closed; for both paths the error text contains the path.
    EXPECT_FALSE(device.open(GetParam().path));
    EXPECT_FALSE(device.isOpen());
    EXPECT_EQ(device.lastError(), GetParam().error);
    EXPECT_NE(device.lastErrorText().find(GetParam().path), std::string::npos) << device.lastErrorText();
}

INSTANTIATE_TEST_SUITE_P(Paths, FailedOpen,
                         ::testing::Values(OpenFailureCase{"/dev/ttyNOVALK-does-not-exist", ENOENT},
                                           OpenFailureCase{"/dev/null", ENOTTY}));

// --- line settings ---
// A pty forces 8 data bits and no parity on itself, so the table checks the
// termios record the device writes; the pty shows that what it keeps arrives.

struct LineCase {
    const char* name;
    LineSettings settings;
    tcflag_t cflagSet;   // bits that must be on
    tcflag_t cflagClear; // bits that must be off
    // The exact value the IXON | IXOFF pair must have, not just bits that must be present.
    tcflag_t iflagSet;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

// Builds settings with only speed and framing set; every other field keeps its default.
LineSettings Line(uint32_t baud, uint8_t bits, Parity parity, StopBits stop)
{
    LineSettings s;
    s.baudRate = baud;
    s.byteSize = bits;
    s.parity = parity;
    s.stopBits = stop;
    return s;
}

LineSettings With(LineSettings s, RtsControl rts, bool xonXoff)
{
    s.rtsControl = rts;
    // Sets input and output XON/XOFF together.
    s.xonXoffInput = s.xonXoffOutput = xonXoff;
    return s;
}

class TermiosRecord : public ::testing::TestWithParam<LineCase> {};

TEST_P(TermiosRecord, HoldsTheSettingsAndReadsThemBack)
{
    const LineCase& c = GetParam();
    termios t{};
    // Starting raw, the extra parity, stop-bit, RTS/CTS and XON/XOFF bits make each case prove
    // that ApplyLineSettings clears whatever it does not ask for.
    MakeRaw(t);
    t.c_cflag |= PARENB | CSTOPB | CRTSCTS; // leftovers of a previous user
    t.c_iflag |= IXON | IXOFF;
    ASSERT_TRUE(ApplyLineSettings(t, c.settings));
    // Input and output speeds must match.
    EXPECT_EQ(cfgetospeed(&t), cfgetispeed(&t));
    EXPECT_EQ(t.c_cflag & c.cflagSet, c.cflagSet);
    EXPECT_EQ(t.c_cflag & c.cflagClear, 0u);
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF), c.iflagSet);
    EXPECT_TRUE(t.c_cflag & (CLOCAL | CREAD));

    const LineSettings back = LineSettingsOf(t);
    EXPECT_EQ(back.baudRate, c.settings.baudRate);
    EXPECT_EQ(back.byteSize, c.settings.byteSize);
    EXPECT_EQ(back.parity, c.settings.parity);
    // Stop bits are compared only as one versus more than one; the 4800_5N1_5 case sets CSTOPB, so
    // one and a half reads back as a two-stop-bit setting.
    EXPECT_EQ(back.stopBits == StopBits::One, c.settings.stopBits == StopBits::One);
    // RTS handshake reads back as CTS output flow control, the single CRTSCTS bit.
    EXPECT_EQ(back.ctsOutputFlow, c.settings.rtsControl == RtsControl::Handshake);
    EXPECT_EQ(back.xonXoffOutput, c.settings.xonXoffOutput);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TermiosRecord,
    ::testing::Values(
        LineCase{"115200_8N1", Line(115200, 8, Parity::None, StopBits::One), B115200 | CS8, PARENB | CSTOPB | CRTSCTS, 0},
        LineCase{"9600_7E1", Line(9600, 7, Parity::Even, StopBits::One), B9600 | CS7 | PARENB, PARODD | CMSPAR, 0},
        LineCase{"19200_8O2", Line(19200, 8, Parity::Odd, StopBits::Two), B19200 | CS8 | PARENB | PARODD | CSTOPB, CMSPAR, 0},
        LineCase{"57600_8M1", Line(57600, 8, Parity::Mark, StopBits::One), B57600 | PARENB | PARODD | CMSPAR, CSTOPB, 0},
        LineCase{"38400_8S1", Line(38400, 8, Parity::Space, StopBits::One), B38400 | PARENB | CMSPAR, PARODD, 0},
        LineCase{"4800_5N1_5", Line(4800, 5, Parity::None, StopBits::OneAndHalf), B4800 | CS5 | CSTOPB, PARENB, 0},
        LineCase{"RtsCts", With(Line(115200, 8, Parity::None, StopBits::One), RtsControl::Handshake, false), CRTSCTS, 0, 0},
        LineCase{"XonXoff", With(Line(115200, 8, Parity::None, StopBits::One), RtsControl::Disable, true), 0, CRTSCTS,
                 IXON | IXOFF}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PtyDevice, LineSettingsReachTheTtyAndKeepItRaw)
{
    // On the real pseudo-terminal only what it keeps is checked: speed, CSTOPB, CRTSCTS, XON/XOFF,
    // and that canonical mode and echo stay off.
    LineSettings s = With(Line(57600, 8, Parity::None, StopBits::Two), RtsControl::Handshake, true);
    ASSERT_TRUE(device.setLineSettings(s)) << device.lastErrorText();
    const termios t = slaveTermios();
    EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B57600));
    EXPECT_TRUE(t.c_cflag & CSTOPB);
    EXPECT_TRUE(t.c_cflag & CRTSCTS);
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF), static_cast<tcflag_t>(IXON | IXOFF));
    EXPECT_FALSE(t.c_lflag & (ICANON | ECHO));

    LineSettings back;
    ASSERT_TRUE(device.getLineSettings(back));
    EXPECT_EQ(back.baudRate, 57600u);
    EXPECT_EQ(back.stopBits, StopBits::Two);
}

// Reuses the pty fixture with a baud rate as the parameter.
class SpeedWithoutConstant : public PtyDevice, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(SpeedWithoutConstant, IsSetAndReadBackAlongWithTheOtherSettings)
{
    // Two stop bits ride along, so the read-back also shows that the other settings survived the
    // non-standard speed.
    LineSettings s = Line(GetParam(), 8, Parity::None, StopBits::Two);
    ASSERT_TRUE(device.setLineSettings(s)) << device.lastErrorText();
    LineSettings back;
    ASSERT_TRUE(device.getLineSettings(back));
    EXPECT_EQ(back.baudRate, GetParam());
    EXPECT_EQ(back.stopBits, StopBits::Two);

    // A standard speed afterwards replaces it.
    ASSERT_TRUE(device.setLineSettings(Line(115200, 8, Parity::None, StopBits::One)));
    ASSERT_TRUE(device.getLineSettings(back));
    EXPECT_EQ(back.baudRate, 115200u);
    const termios t = slaveTermios();
    EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B115200));
}

// Rates for which termios defines no Bnnn constant.
INSTANTIATE_TEST_SUITE_P(Rates, SpeedWithoutConstant, ::testing::Values(100u, 14400u, 56000u, 128000u));

} // namespace
