// The device layer's translations that need no device: port names, tty modem
// bits, error counters, the advice for a refused open.
#include "LineErrorCounters.h"
#include "ModemLines.h"
#include "OpenFailureText.h"
#include "SerialDevice.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

using namespace serial;

namespace {

// One COM number and the device path it must map to; PrintTo names the case "COMn" in test output.
struct PortNameCase {
    int n;
    const char* device;
};

void PrintTo(const PortNameCase& c, std::ostream* os) { *os << "COM" << c.n; }

class ComPortName : public ::testing::TestWithParam<PortNameCase> {};

TEST_P(ComPortName, IsTheOnBoardUartNumberedFromZero)
{
    // COM numbers start at 1 and the on-board UART devices at 0, so COM16 maps to /dev/ttyS15.
    EXPECT_EQ(ComPortDeviceName(GetParam().n), GetParam().device);
}

INSTANTIATE_TEST_SUITE_P(Ports, ComPortName,
                         ::testing::Values(PortNameCase{1, "/dev/ttyS0"}, PortNameCase{3, "/dev/ttyS2"},
                                           PortNameCase{10, "/dev/ttyS9"}, PortNameCase{16, "/dev/ttyS15"}));

TEST(ModemLines, MapsEachTtyLineToItsStatusBitAndIgnoresTheOthers)
{
    // Each status line from the tty maps to exactly its own status bit.
    EXPECT_EQ(ModemStatusOf(TIOCM_CTS), ModemCtsOn);
    EXPECT_EQ(ModemStatusOf(TIOCM_DSR), ModemDsrOn);
    EXPECT_EQ(ModemStatusOf(TIOCM_RNG), ModemRingOn);
    EXPECT_EQ(ModemStatusOf(TIOCM_CAR), ModemRlsdOn);
    // DTR, RTS and LE map to zero even when they are all set together.
    EXPECT_EQ(ModemStatusOf(TIOCM_DTR | TIOCM_RTS | TIOCM_LE), 0u) << "our own outputs are not status";
    // Several lines at once OR their bits: CTS plus CAR gives ModemCtsOn | ModemRlsdOn.
    EXPECT_EQ(ModemStatusOf(TIOCM_CTS | TIOCM_CAR), ModemCtsOn | ModemRlsdOn);
}

TEST(ModemLines, ControlRequestsMoveTheNamedLine)
{
    // Each request yields the tty line bit to move and whether to raise it; Set raises and Clear
    // lowers.
    EXPECT_EQ(ModemLineChangeOf(ModemControl::SetDtr).ttyLine, TIOCM_DTR);
    EXPECT_TRUE(ModemLineChangeOf(ModemControl::SetDtr).raise);
    EXPECT_FALSE(ModemLineChangeOf(ModemControl::ClearDtr).raise);
    EXPECT_EQ(ModemLineChangeOf(ModemControl::SetRts).ttyLine, TIOCM_RTS);
    EXPECT_FALSE(ModemLineChangeOf(ModemControl::ClearRts).raise);
}

// A pointer to one counter field, so a single test body covers all five counters, each with the
// flag it must raise.
struct CounterCase {
    const char* name;
    uint64_t LineErrorCounters::*counter;
    uint32_t flag;
};

void PrintTo(const CounterCase& c, std::ostream* os) { *os << c.name; }

class ErrorCounters : public ::testing::TestWithParam<CounterCase> {};

TEST_P(ErrorCounters, AMovedCounterRaisesOnlyItsFlag)
{
    LineErrorCounters before;
    // A nonzero baseline of 41, so both an increase and a drop to zero can be tested.
    before.*GetParam().counter = 41;
    LineErrorCounters after = before;
    // Identical snapshots raise no flag at all.
    EXPECT_EQ(LineErrorFlagsBetween(before, after), 0u);
    // 41 to 44: only this counter moved, so only its flag may be set.
    after.*GetParam().counter += 3;
    EXPECT_EQ(LineErrorFlagsBetween(before, after), GetParam().flag);
    after.*GetParam().counter = 0; // the kernel's int counter wrapped
    // A counter that went down, 41 to 0, still counts as a change and raises the same flag.
    EXPECT_EQ(LineErrorFlagsBetween(before, after), GetParam().flag);
}

INSTANTIATE_TEST_SUITE_P(
    Counters, ErrorCounters,
    ::testing::Values(CounterCase{"BufferOverrun", &LineErrorCounters::bufferOverrun, LineErrorRxOver},
                      CounterCase{"Overrun", &LineErrorCounters::overrun, LineErrorOverrun},
                      CounterCase{"Parity", &LineErrorCounters::parity, LineErrorParity},
                      CounterCase{"Frame", &LineErrorCounters::frame, LineErrorFrame},
                      CounterCase{"Break", &LineErrorCounters::breaks, LineErrorBreak}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OpenFailureText, NamesTheOwningGroupAndTheCommandThatAddsTheUserToIt)
{
    // The test needs a dialout group on the machine; without it the test fails here.
    const group* dialout = getgrnam("dialout");
    ASSERT_NE(dialout, nullptr);
    char path[] = "/tmp/fd-serial-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // uid -1 leaves the owner unchanged and sets only the group, so the temporary file stands in
    // for a device owned by dialout.
    ASSERT_EQ(fchown(fd, static_cast<uid_t>(-1), dialout->gr_gid), 0);
    close(fd);

    const std::string text = DescribeOpenFailure(path, EACCES);
    // Removed before the checks, so a failing expectation leaves no file behind.
    unlink(path);
    EXPECT_EQ(text, std::string(path) +
                        ": Permission denied. Your user must be in the group \"dialout\" that owns the device. "
                        "Add it with:  sudo usermod -aG dialout $USER  then log out and in again");
    // Errors other than EACCES give just the path and the system's text, with no advice.
    EXPECT_EQ(DescribeOpenFailure("/dev/ttyUSB7", ENOENT), "/dev/ttyUSB7: No such file or directory");
}

struct BusyCase {
    const char* name;
    PortHolders holders;
    const char* advice; // after "<path>: Device or resource busy. "
};

void PrintTo(const BusyCase& c, std::ostream* os) { *os << c.name; }

class BusyPort : public ::testing::TestWithParam<BusyCase> {};

TEST_P(BusyPort, SaysWhoHoldsIt)
{
    // The holders are passed in directly, so no process lookup is involved and each case chooses
    // its advice.
    EXPECT_EQ(DescribeOpenFailure("/dev/ttyACM0", EBUSY, GetParam().holders),
              std::string("/dev/ttyACM0: Device or resource busy. ") + GetParam().advice);
}

// The specific advice appears only when ModemManager is running and also holds the port or the
// port was just plugged in; running alone, or just plugged in alone, gives the general text.
INSTANTIATE_TEST_SUITE_P(
    Holders, BusyPort,
    ::testing::Values(
        BusyCase{"Nobody", {}, "Another program is using the port; close it and try again"},
        BusyCase{"ModemManagerRunningOnAnOldPort", {true, false, false},
                 "Another program is using the port; close it and try again"},
        BusyCase{"ModemManagerSeenHoldingIt", {true, true, false},
                 "ModemManager holds it: it probes every serial port that is plugged in, for some seconds. "
                 "Wait a moment and try again (if no modem is in use: sudo systemctl stop ModemManager)"},
        BusyCase{"ModemManagerRunningAndThePortJustPluggedIn", {true, false, true},
                 "The port was just plugged in and ModemManager is running: it probes new serial ports for some "
                 "seconds. Wait a moment and try again (if no modem is in use: sudo systemctl stop ModemManager)"},
        BusyCase{"JustPluggedInWithoutModemManager", {false, false, true},
                 "Another program is using the port; close it and try again"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
