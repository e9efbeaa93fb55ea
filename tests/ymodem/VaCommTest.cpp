// The uploader's serial port component: how it opens and sets up the line, who gets
// the received bytes, writes from any thread, and a device that vanishes.
#include "FakeSerialDevice.h"
#include "PtyPair.h"
#include "SenderRig.h"
#include "VaComm.h"

#include "Exception.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>
#include <thread>

using namespace ymodem_test;
using namespace std::chrono_literals;
using serial::FakeLine;
using serial::TVaComm;

namespace {

// Keeps every byte handed to it. onGuiThread turns false for good once any delivery comes on a
// thread other than the application's main thread.
class RecordingClient : public serial::TVaCommComponent {
public:
    void DataChanged(const uint8_t* data, int count) override
    {
        received.insert(received.end(), data, data + count);
        onGuiThread = onGuiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
    }
    std::vector<uint8_t> received;
    bool onGuiThread = true;
};

// Returns the message of the platform::Exception that Open throws, or "(opened)", so each test
// compares a single string.
std::string OpenError(TVaComm& comm)
{
    try {
        comm.Open();
    } catch (const platform::Exception& error) {
        return error.what();
    }
    return "(opened)";
}

TEST(VaCommOpen, ComNumberOpensTheSystemPortAt115200With8N1AndNoFlowControl)
{
    auto line = std::make_shared<FakeLine>();
    // The driver starts with flow control switched on, so the check below shows that Open turns it
    // off rather than finding it off already.
    line->driverSettings.ctsOutputFlow = true;
    line->driverSettings.xonXoffInput = true;
    TVaComm comm(nullptr, serial::FakeDeviceFactory(line));
    comm.SetPortNum(3);
    comm.Open();

    EXPECT_EQ(comm.PortName(), "COM3");
    // The device opened is what ComPortDeviceName gives for 3, while PortName keeps "COM3" for
    // display.
    EXPECT_EQ(line->openedNames, std::vector<std::string>{serial::ComPortDeviceName(3)});
    ASSERT_FALSE(line->appliedSettings.empty());
    // The last applied settings are the ones in force.
    const auto& s = line->appliedSettings.back();
    EXPECT_EQ(s.baudRate, 115200u);
    EXPECT_EQ(s.byteSize, 8);
    EXPECT_EQ(s.parity, serial::Parity::None);
    EXPECT_EQ(s.stopBits, serial::StopBits::One);
    EXPECT_EQ(s.rtsControl, serial::RtsControl::Disable);
    EXPECT_FALSE(s.ctsOutputFlow || s.xonXoffOutput || s.xonXoffInput);
    // Both modem lines are cleared, DTR first and then RTS.
    EXPECT_EQ(line->modemControls,
              (std::vector<serial::ModemControl>{serial::ModemControl::ClearDtr, serial::ModemControl::ClearRts}));
}

struct OpenFailure {
    const char* name;
    int error;
    const char* systemText;
    const char* shown;
};

void PrintTo(const OpenFailure& c, std::ostream* os) { *os << c.name; }

class VaCommOpenFailure : public ::testing::TestWithParam<OpenFailure> {};

TEST_P(VaCommOpenFailure, RaisesTheComponentsMessageAndStaysClosed)
{
    auto line = std::make_shared<FakeLine>();
    // The fake's Open fails with the chosen errno and system text.
    line->failing.insert(serial::FakeCall::Open);
    line->failError = GetParam().error;
    line->failText = GetParam().systemText;
    TVaComm comm(nullptr, serial::FakeDeviceFactory(line));
    comm.SetPortNum(3);

    EXPECT_EQ(OpenError(comm), GetParam().shown);
    EXPECT_FALSE(comm.IsOpen());
    comm.Close(); // closing a port that is not open does nothing
}

// ENOENT gives the not-found message. Other errors show their number and the system's text.
INSTANTIATE_TEST_SUITE_P(
    Errors, VaCommOpenFailure,
    ::testing::Values(OpenFailure{"no_such_device", ENOENT, "No such file or directory",
                                  "Specified device not found (COM3)."},
                      OpenFailure{"permission_denied", EACCES, "Permission denied",
                                  "Can't open specified device COM3 (Error 13, Permission denied)"},
                      OpenFailure{"busy", EBUSY, "Device or resource busy",
                                  "Can't open specified device COM3 (Error 16, Device or resource busy)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VaCommOpen, MissingDevicePathIsNotFound)
{
    TVaComm comm;
    comm.SetDevicePath("/dev/no-such-adapter");
    // The path does not exist, so the message names the path where a COM name would stand.
    EXPECT_EQ(OpenError(comm), "Specified device not found (/dev/no-such-adapter).");
}

TEST(VaCommOpen, DeviceNameIsFilledInAsTextNeverAsAFormat)
{
    auto line = std::make_shared<FakeLine>();
    TVaComm comm(nullptr, serial::FakeDeviceFactory(line));
    comm.SetPortNum(0);
    comm.SetDeviceName("/dev/ttyUSB%d");
    EXPECT_EQ(comm.PortName(), "/dev/ttyUSB0");
    comm.SetDeviceName("%s%n%d");
    comm.SetPortNum(4);
    // Only %d is replaced by the number. %s and %n stay as plain text, where a printf-style format
    // would treat them as arguments.
    EXPECT_EQ(comm.PortName(), "%s%n4");
    comm.Open();
    EXPECT_EQ(line->openedNames, std::vector<std::string>{"%s%n4"});
}

// Each test gets a real pty whose slave the port opens. OnRxChar records each reported count, and
// OnDeviceLost counts the reports and notes whether the port was still open at that time.
class VaCommOnPty : public ::testing::Test {
protected:
    void SetUp() override
    {
        comm.SetDevicePath(pty.slavePath());
        comm.Open();
        comm.OnRxChar = [this](platform::TObject*, int count) { rxCounts.push_back(count); };
        comm.OnDeviceLost = [this](platform::TObject*) {
            ++losses;
            openWhenLost = comm.IsOpen();
        };
    }

    PtyPair pty;
    TVaComm comm;
    std::vector<int> rxCounts;
    int losses = 0;
    bool openWhenLost = true;
};

TEST_F(VaCommOnPty, WithoutClientsRaisesOnRxCharAndKeepsTheBytesForReadText)
{
    pty.Write("OK");
    // Bytes reach the test through events, so the condition is checked while events run, for up to
    // 5 s.
    ASSERT_TRUE(RunEventsUntil([&] { return comm.InQue() == 2 && !rxCounts.empty(); }, 5s));
    EXPECT_EQ(comm.ReadText(), "OK");
    EXPECT_EQ(comm.InQue(), 0);
}

TEST_F(VaCommOnPty, AttachedClientGetsEveryByteOnTheGuiThreadInsteadOfOnRxChar)
{
    RecordingClient client;
    client.SetActive(true);
    client.SetComm(&comm);
    const auto bytes = TestBytes(20000);
    // The write runs on its own thread, leaving this thread free to run events while the 20000
    // bytes go through.
    std::thread writer([&] { pty.Write(bytes.data(), bytes.size()); });
    ASSERT_TRUE(RunEventsUntil([&] { return client.received.size() >= bytes.size(); }, 10s));
    writer.join();

    EXPECT_EQ(client.received, bytes);
    EXPECT_TRUE(client.onGuiThread);
    // While an active client is attached, OnRxChar never fires and the port keeps none of the
    // bytes.
    EXPECT_TRUE(rxCounts.empty());
    EXPECT_EQ(comm.InQue(), 0);

    client.SetComm(nullptr); // detached: the window hears the port again
    pty.Write("C");
    ASSERT_TRUE(RunEventsUntil([&] { return !rxCounts.empty(); }, 5s));
    EXPECT_EQ(comm.ReadText(), "C");
}

TEST_F(VaCommOnPty, InactiveClientIsSkippedAndTheBytesDoNotStayInThePort)
{
    RecordingClient idle;
    // idle is never made active, so it receives nothing even though it is attached first.
    idle.SetComm(&comm);
    RecordingClient active;
    active.SetActive(true);
    active.SetComm(&comm);
    pty.Write("xyz");
    ASSERT_TRUE(RunEventsUntil([&] { return active.received.size() == 3; }, 5s));
    EXPECT_TRUE(idle.received.empty());
    EXPECT_TRUE(rxCounts.empty());
    EXPECT_EQ(comm.InQue(), 0);
}

TEST_F(VaCommOnPty, WritesFromAnotherThreadArriveAndAClosedPortWritesNothing)
{
    std::thread worker([&] {
        comm.WriteChar('1');
        comm.WriteBuf("23", 2);
    });
    worker.join();
    // The master is read until 200 ms pass with nothing new; all three bytes from the worker
    // arrive in order.
    EXPECT_EQ(pty.ReadUntilQuiet(200ms), (std::vector<uint8_t>{'1', '2', '3'}));
    comm.Close();
    // A closed port reports 0 bytes written.
    EXPECT_EQ(comm.WriteBuf("4", 1), 0);
    EXPECT_FALSE(comm.IsReceiving());
}

TEST_F(VaCommOnPty, FarEndHangingUpClosesThePortAndIsReportedOnce)
{
    // Closing the master hangs up the slave side.
    pty.CloseMaster();

    ASSERT_TRUE(RunEventsUntil([&] { return losses > 0; }, 5s));
    EXPECT_FALSE(openWhenLost); // closed and released before the owner hears of it
    EXPECT_FALSE(comm.IsOpen());
    EXPECT_FALSE(comm.IsReceiving());
    EXPECT_FALSE(comm.WriteChar('1'));
    // Events run a further 200 ms so a second loss report, if any, would be counted.
    RunEventsUntil([] { return false; }, 200ms);
    EXPECT_EQ(losses, 1);
}

TEST_F(VaCommOnPty, StalledWriteSaysHowMuchWentOutAndIsNoLoss)
{
    // Nobody reads the far end: the line takes what fits in its buffers, then
    // stalls, and the writer hears so instead of being told all went.
    const auto bytes = TestBytes(1 << 20);
    // The write returns the number of bytes that went out, which is less than the 1 MiB asked for.
    const int written = comm.WriteBuf(bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_LT(written, static_cast<int>(bytes.size()));
    EXPECT_TRUE(comm.IsOpen());
    RunEventsUntil([] { return false; }, 100ms);
    EXPECT_EQ(losses, 0);
}

TEST_F(VaCommOnPty, ClosedByTheOwnerIsNoLoss)
{
    comm.Close();
    // The owner closed the port before the hang-up, so no loss is reported.
    pty.CloseMaster();
    RunEventsUntil([] { return false; }, 200ms);
    EXPECT_EQ(losses, 0);
}

TEST(VaCommDevice, MoreThanFourKilobytesWaitingReachTheClientInOrder)
{
    auto line = std::make_shared<FakeLine>();
    TVaComm comm(nullptr, serial::FakeDeviceFactory(line));
    comm.Open();
    RecordingClient client;
    client.SetActive(true);
    client.SetComm(&comm);
    const auto bytes = TestBytes(10000);
    // 10000 bytes, more than four kilobytes, wait in the fake all at once.
    line->feed(bytes);
    ASSERT_TRUE(RunEventsUntil([&] { return client.received.size() >= bytes.size(); }, 5s));
    EXPECT_EQ(client.received, bytes);
}

TEST(VaCommDevice, BytesBeforeALossAreHandedOutFirstThenThePortClosesOnce)
{
    auto line = std::make_shared<FakeLine>();
    TVaComm comm(nullptr, serial::FakeDeviceFactory(line));
    std::vector<std::string> heard;
    // Each handler records what it sees at that moment. The expected "OK" then "lost" shows the
    // data is handed out before the loss, and that the port is already closed when the loss is
    // reported.
    comm.OnRxChar = [&](platform::TObject*, int) { heard.push_back(comm.ReadText()); };
    comm.OnDeviceLost = [&](platform::TObject*) { heard.push_back(comm.IsOpen() ? "lost, open" : "lost"); };
    comm.Open();
    line->feed({'O', 'K'});
    line->vanish();

    ASSERT_TRUE(RunEventsUntil([&] { return heard.size() >= 2; }, 5s));
    // Runs events a little longer so a repeated report would show.
    RunEventsUntil([] { return false; }, 100ms);
    EXPECT_EQ(heard, (std::vector<std::string>{"OK", "lost"}));
    EXPECT_FALSE(line->open); // the device is released
    EXPECT_FALSE(comm.IsReceiving());
}

// The writer may be the first to notice (the reader asleep, a device that
// reports its loss only to the write), or the write failed for another reason.
struct FailedWriteCase {
    // deviceGone says whether the fake reports the device as gone; losses is how many loss reports
    // the owner should hear.
    const char* name;
    bool deviceGone;
    int losses;
};

void PrintTo(const FailedWriteCase& c, std::ostream* os) { *os << c.name; }

class VaCommFailedWrite : public ::testing::TestWithParam<FailedWriteCase> {};

TEST_P(VaCommFailedWrite, IsReportedToTheWriterAndALostDeviceOnceToTheOwner)
{
    auto line = std::make_shared<FakeLine>();
    TVaComm comm(nullptr, serial::FakeDeviceFactory(line));
    int losses = 0;
    comm.OnDeviceLost = [&](platform::TObject*) { ++losses; };
    comm.Open();
    {
        std::lock_guard lock(line->mutex); // without waking the reader
        line->gone = GetParam().deviceGone;
        line->failing.insert(serial::FakeCall::Write);
    }

    // written starts at -1, so a 0 proves WriteBuf returned and reported nothing written.
    int written = -1;
    std::thread worker([&] { written = comm.WriteBuf("CC", 2); });
    worker.join();
    EXPECT_EQ(written, 0);
    // Later writes fail too, in both cases.
    EXPECT_FALSE(comm.WriteChar('x'));

    RunEventsUntil([&] { return losses > 0; }, 2s);
    RunEventsUntil([] { return false; }, 100ms);
    EXPECT_EQ(losses, GetParam().losses);
    // The port stays open exactly when no loss was reported, which is the device_still_there case.
    EXPECT_EQ(comm.IsOpen(), GetParam().losses == 0);
}

INSTANTIATE_TEST_SUITE_P(Writes, VaCommFailedWrite,
                         ::testing::Values(FailedWriteCase{"device_gone", true, 1},
                                           FailedWriteCase{"device_still_there", false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VaCommClients, EitherSideMayGoFirst)
{
    auto comm = std::make_unique<TVaComm>();
    RecordingClient client;
    client.SetComm(comm.get());
    // Destroying the port first leaves the client with no port.
    comm.reset();
    EXPECT_EQ(client.Comm(), nullptr);

    TVaComm port;
    {
        RecordingClient shortLived;
        shortLived.SetComm(&port);
    }
    RecordingClient other;
    // A client destroyed first has left the port's list, so attaching another client afterwards
    // works.
    other.SetComm(&port); // the list no longer holds the destroyed client
    EXPECT_EQ(other.Comm(), &port);
}

} // namespace
