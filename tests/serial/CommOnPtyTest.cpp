// TComm on a real pseudo-terminal: the byte path through the 10 ms tick both
// ways, and a port that is not there.
#include "Comm.h"
#include "EventLoopWait.h"
#include "Messages.h"
#include "PtyPair.h"

#include <gtest/gtest.h>

using namespace serial;
using serialtest::AllByteValues;
using serialtest::PtyPair;
using serialtest::WaitUntil;

namespace {

// Fixture: a TComm opened on the slave end of a fresh pseudo-terminal pair, whose master end the
// tests drive as the peer; members are destroyed in reverse order, so comm goes before messages
// and pty.
class CommOnPty : public ::testing::Test {
protected:
    void SetUp() override
    {
        comm.SetDevicePath(pty.slavePath());
        comm.SetBaudRate(115200);
        comm.SetRThreshold(1);
        comm.SetPortOpen(true);
        // On a refused open, the first captured message is streamed into the failure, so the
        // report shows the system's reason and not just a false.
        ASSERT_TRUE(comm.PortOpen()) << (messages.texts().empty() ? "" : messages.texts()[0]);
    }
    // Closed here while the pseudo-terminal still exists.
    void TearDown() override { comm.SetPortOpen(false); }

    PtyPair pty;
    platform::MessageCapture messages;
    TComm comm;
};

TEST_F(CommOnPty, BytesFromThePeerArriveThroughTheReceiveEvent)
{
    std::vector<uint8_t> received;
    // Each call drains everything now queued and appends it, so received grows correctly however
    // the bytes are split across ticks.
    comm.OnReceiveData = [&](platform::TObject*) {
        const auto bytes = comm.ReadInputByte();
        received.insert(received.end(), bytes.begin(), bytes.end());
    };
    // A telemetry frame, then every byte value: nothing is translated or eaten.
    std::vector<uint8_t> sent = {0x55, 0xA0, 0x10, 0x27, 0x10, 0x27, 0x10, 0x27, 0xBB};
    const auto all = AllByteValues();
    sent.insert(sent.end(), all.begin(), all.end());
    pty.writeMaster(sent);
    // Waits only until at least as many bytes as were sent have arrived; the exact comparison
    // after it catches extra, missing or altered bytes.
    ASSERT_TRUE(WaitUntil([&] { return received.size() >= sent.size(); }));
    EXPECT_EQ(received, sent);
    EXPECT_TRUE(messages.texts().empty()) << "a pty's missing modem lines are not an error";
}

TEST_F(CommOnPty, OutputByteBytesReachThePeerInOrder)
{
    const std::vector<uint8_t> frame = {0x55, 0x64, 0x00, 0x01};
    // Two separate calls must reach the master concatenated in call order; readMaster takes
    // exactly the expected count.
    ASSERT_TRUE(comm.OutputByte(frame));
    const auto all = AllByteValues();
    ASSERT_TRUE(comm.OutputByte(all));
    std::vector<uint8_t> expected = frame;
    expected.insert(expected.end(), all.begin(), all.end());
    EXPECT_EQ(pty.readMaster(expected.size()), expected);
    // A one-character string goes out as that single byte.
    ASSERT_TRUE(comm.OutputString("1"));
    EXPECT_EQ(pty.readMaster(1), std::vector<uint8_t>{'1'});
}

TEST_F(CommOnPty, ThePeerHangingUpWhileBytesStreamIsOneLossAndAReleasedPort)
{
    int lost = 0;
    std::size_t received = 0;
    comm.OnReceiveData = [&](platform::TObject*) { received += comm.ReadInputByte().size(); };
    comm.OnDeviceLost = [&](platform::TObject*) { ++lost; };
    // A burst of 900 bytes; the master is closed only after the first delivery, so the hang-up
    // lands while bytes are flowing.
    pty.writeMaster(std::vector<uint8_t>(900, 0x55));
    ASSERT_TRUE(WaitUntil([&] { return received > 0; }));
    pty.closeMaster();
    // After the close, the loss event must fire exactly once, and the port must end up closed, no
    // longer polling, and with no message shown.
    ASSERT_TRUE(WaitUntil([&] { return lost > 0; }));
    EXPECT_FALSE(comm.PortOpen());
    EXPECT_FALSE(comm.Polling());
    EXPECT_TRUE(messages.texts().empty());
    EXPECT_EQ(lost, 1);
}

TEST(CommOpenFailure, APortThatIsNotThereIsReportedAndStaysClosed)
{
    platform::MessageCapture messages;
    TComm comm;
    // A path that does not exist: opening yields one message, a header line followed by the path
    // and the system's text.
    comm.SetDevicePath("/dev/ttyUSB-novalk-missing");
    comm.SetPortOpen(true);
    ASSERT_EQ(messages.texts().size(), 1u);
    EXPECT_EQ(messages.texts()[0],
              "Error opening serial port\n/dev/ttyUSB-novalk-missing: No such file or directory");
    EXPECT_FALSE(comm.PortOpen());
    EXPECT_FALSE(comm.Polling());
    // Closing the never-opened port again must add no second message.
    comm.SetPortOpen(false);
    EXPECT_EQ(messages.texts().size(), 1u) << "closing a port that never opened is silent";
}

} // namespace
