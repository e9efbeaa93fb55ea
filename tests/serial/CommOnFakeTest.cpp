// TComm against the scriptable device: what a pty cannot show (modem lines,
// line errors, big queues, failing calls) and the exact calls the component makes.
#include "Comm.h"
#include "EventLoopWait.h"
#include "FakeSerialDevice.h"
#include "Exception.h"
#include "Messages.h"

#include <gtest/gtest.h>

#include <QPointer>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace serial;
using serialtest::WaitUntil;

namespace {

// Fixture for every test here. Each test gets its own FakeLine, shared by the test and the factory
// handed to TComm, so the test can script input, modem lines, line errors and failing calls on
// `line` and then read back every call the component made. Message boxes go to `messages` and are
// never shown.
class CommOnFake : public ::testing::Test {
protected:
    // Opens the port and asserts it opened. The ASSERT inside this void helper only returns from
    // the helper, so the calling test goes on after a failure.
    void open()
    {
        comm.SetPortOpen(true);
        ASSERT_TRUE(comm.PortOpen());
    }

    // Uses the number of ClearError calls the fake has recorded as the tick count, so tests can
    // wait for the polling timer without knowing its interval.
    std::size_t ticks() const { return line->count(FakeCall::ClearError); }

    // Lets the timer tick a few more times, then stops it so counts can be compared.
    void runTicks(std::size_t n = 5)
    {
        // The target is relative to the current count. For example, with 7 ticks so far and n = 5,
        // it waits for 12. The port is then closed so no further tick can change the counts the
        // test compares.
        const std::size_t until = ticks() + n;
        ASSERT_TRUE(WaitUntil([&] { return ticks() >= until; }));
        comm.SetPortOpen(false);
    }

    // Pushes n bytes counting up from `first`, wrapping through the uint8_t cast. For example,
    // feed(3, 200) queues 200, 201, 202.
    void feed(std::size_t n, uint8_t first = 0)
    {
        for (std::size_t i = 0; i < n; ++i)
            line->input.push_back(static_cast<uint8_t>(first + i));
    }

    std::shared_ptr<FakeLine> line = std::make_shared<FakeLine>();
    platform::MessageCapture messages;
    // Members are built in declaration order, so `line` exists before it is handed to the factory
    // here. `comm` is declared last and destroyed first.
    TComm comm{nullptr, FakeDeviceFactory(line)};
};

TEST_F(CommOnFake, StartsClosedWithTheDocumentedDefaults)
{
    EXPECT_EQ(comm.CommPort(), TComPortNumber::pnCOM1);
    EXPECT_EQ(comm.BaudRate(), 9600);
    EXPECT_EQ(comm.GetHwHandShaking(), THwHandShaking::hhNone);
    EXPECT_EQ(comm.GetSwHandShaking(), TSwHandShaking::shNone);
    EXPECT_EQ(comm.DataBits(), TDataBits::DB8);
    EXPECT_EQ(comm.Parity(), TParity::None);
    EXPECT_EQ(comm.StopBits(), TStopBits::SB1);
    EXPECT_EQ(comm.RThreshold(), 0);
    EXPECT_EQ(comm.InputLen, 0);
    EXPECT_FALSE(comm.GetDTRStatus());
    EXPECT_FALSE(comm.GetRTSStatus());
    EXPECT_EQ(comm.ReadCommEvent(), 0u);
    EXPECT_EQ(comm.ReadCommError(), 0u);
    EXPECT_FALSE(comm.PortOpen());
    EXPECT_FALSE(comm.Polling());
    // No setter or getter above reaches the device while the port is closed.
    EXPECT_TRUE(line->calls.empty());
}

TEST_F(CommOnFake, OpensInTheDocumentedOrderAndStartsPolling)
{
    open();
    // The first seven calls of an open, in order. The settings are read before they are written
    // back, and the two modem control calls set DTR and then RTS, as the next test shows.
    const std::vector<FakeCall> expected = {
        FakeCall::Open, FakeCall::SetupQueues, FakeCall::Purge, FakeCall::GetLineSettings,
        FakeCall::SetLineSettings, FakeCall::SetModemControl, FakeCall::SetModemControl};
    // Checked first so that slicing with begin() + expected.size() stays inside the recorded
    // calls.
    ASSERT_GE(line->calls.size(), expected.size());
    EXPECT_EQ(std::vector<FakeCall>(line->calls.begin(), line->calls.begin() + expected.size()), expected);
    EXPECT_EQ(line->openedNames, std::vector<std::string>{ComPortDeviceName(1)});
    // An open purges the queues exactly once with this mask.
    EXPECT_EQ(line->purges, std::vector<uint32_t>{0x0F});
    const LineSettings& s = line->appliedSettings.at(0);
    EXPECT_EQ(s.baudRate, 9600u);
    EXPECT_EQ(s.byteSize, 8);
    EXPECT_EQ(s.parity, serial::Parity::None);
    EXPECT_EQ(s.stopBits, serial::StopBits::One);
    EXPECT_EQ(s.rtsControl, RtsControl::Disable);
    EXPECT_TRUE(comm.Polling());
    // Polling is proven by the fake seeing at least three ticks after the open.
    EXPECT_TRUE(WaitUntil([&] { return ticks() >= 3; }));
    EXPECT_TRUE(messages.texts().empty());

    comm.SetPortOpen(false);
    EXPECT_FALSE(line->open);
    EXPECT_FALSE(comm.PortOpen());
    EXPECT_FALSE(comm.Polling());
}

// SetDTRStatus(false) before the open does not stop the open from raising DTR, while RTS follows
// the last value that was set.
TEST_F(CommOnFake, RaisesDtrAtEveryOpenAndAppliesTheLastRtsState)
{
    comm.SetDTRStatus(false);
    comm.SetRTSStatus(true);
    // On a closed port the setters only record the wanted state.
    EXPECT_TRUE(line->modemControls.empty()) << "nothing reaches a closed port";
    open();
    EXPECT_EQ(line->modemControls, (std::vector<ModemControl>{ModemControl::SetDtr, ModemControl::SetRts}));
    EXPECT_TRUE(comm.GetDTRStatus());

    comm.SetDTRStatus(false);
    comm.SetRTSStatus(false);
    // While the port is open, the setters reach the device at once.
    EXPECT_FALSE(line->dtr) << "applied at once while open";
    comm.SetPortOpen(false);
    // Clears the record so that only the second open's modem calls are compared.
    line->modemControls.clear();
    open();
    EXPECT_EQ(line->modemControls, (std::vector<ModemControl>{ModemControl::SetDtr, ModemControl::ClearRts}));
}

struct PortCase {
    TComPortNumber port;
    int com;
};

// Gives gtest a readable name for each parameter, such as "COM10".
void PrintTo(const PortCase& c, std::ostream* os) { *os << "COM" << c.com; }

class CommPortNumber : public CommOnFake, public ::testing::WithParamInterface<PortCase> {};

TEST_P(CommPortNumber, OpensTheDeviceOfThatComNumber)
{
    comm.SetCommPort(GetParam().port);
    open();
    // back() is the name used by this open, the only open in the test.
    EXPECT_EQ(line->openedNames.back(), ComPortDeviceName(GetParam().com));
}

INSTANTIATE_TEST_SUITE_P(Ports, CommPortNumber,
                         ::testing::Values(PortCase{TComPortNumber::pnCOM1, 1}, PortCase{TComPortNumber::pnCOM3, 3},
                                           PortCase{TComPortNumber::pnCOM10, 10},
                                           PortCase{TComPortNumber::pnCOM16, 16}));

// SetDevicePath and SetCommPort both choose the device. Whichever was called last is used, but
// only at the next open.
TEST_F(CommOnFake, ThePortChosenLastIsOpenedAtTheNextOpenOnly)
{
    comm.SetDevicePath("/dev/ttyUSB0");
    open();
    comm.SetCommPort(TComPortNumber::pnCOM3);
    // SetCommPort on an open port neither closes nor reopens it.
    EXPECT_EQ(line->openedNames, std::vector<std::string>{"/dev/ttyUSB0"}) << "no reopen while open";
    comm.SetPortOpen(false);
    // This reopen uses COM3, the last choice. Then SetDevicePath replaces it for the third open.
    open();
    comm.SetPortOpen(false);
    comm.SetDevicePath("/dev/ttyACM1");
    open();
    EXPECT_EQ(line->openedNames,
              (std::vector<std::string>{"/dev/ttyUSB0", ComPortDeviceName(3), "/dev/ttyACM1"}));
}

// --- line configuration ---

struct SettingCase {
    const char* name;
    // Calls one setter on the component. `expect` then checks the LineSettings that the setter
    // should produce.
    std::function<void(TComm&)> change;
    std::function<void(const LineSettings&)> expect;
};

void PrintTo(const SettingCase& c, std::ostream* os) { *os << c.name; }

class CommSetting : public CommOnFake, public ::testing::WithParamInterface<SettingCase> {};

TEST_P(CommSetting, IsAppliedAtOnceWhileOpen)
{
    open();
    // Counts the settings blocks applied by the open, so the change must add exactly one.
    const std::size_t before = line->appliedSettings.size();
    GetParam().change(comm);
    ASSERT_EQ(line->appliedSettings.size(), before + 1);
    GetParam().expect(line->appliedSettings.back());
    // Calling the setter again with the value now in force must not write the settings again.
    GetParam().change(comm);
    EXPECT_EQ(line->appliedSettings.size(), before + 1) << "the same value again changes nothing";
}

// While closed, the change is only remembered, and the open applies it within its single settings
// block.
TEST_P(CommSetting, WaitsForTheNextOpenWhileClosed)
{
    GetParam().change(comm);
    EXPECT_TRUE(line->appliedSettings.empty());
    open();
    ASSERT_EQ(line->appliedSettings.size(), 1u);
    GetParam().expect(line->appliedSettings.back());
}

INSTANTIATE_TEST_SUITE_P(
    Setters, CommSetting,
    ::testing::Values(
        SettingCase{"BaudRate", [](TComm& c) { c.SetBaudRate(115200); },
                    [](const LineSettings& s) { EXPECT_EQ(s.baudRate, 115200u); }},
        SettingCase{"DataBits", [](TComm& c) { c.SetDataBits(TDataBits::DB5); },
                    [](const LineSettings& s) { EXPECT_EQ(s.byteSize, 5); }},
        SettingCase{"StopBits", [](TComm& c) { c.SetStopBits(TStopBits::SB1_5); },
                    [](const LineSettings& s) { EXPECT_EQ(s.stopBits, serial::StopBits::OneAndHalf); }},
        SettingCase{"ParityMark", [](TComm& c) { c.SetParity(TParity::Mark); },
                    [](const LineSettings& s) {
                        // Mark parity is set, but parity checking is left off.
                        EXPECT_EQ(s.parity, serial::Parity::Mark);
                        EXPECT_FALSE(s.parityCheck);
                    }},
        SettingCase{"RtsOn", [](TComm& c) { c.SetHwHandShaking(THwHandShaking::hhNoneRTSON); },
                    [](const LineSettings& s) { EXPECT_EQ(s.rtsControl, RtsControl::Enable); }},
        SettingCase{"RtsCts", [](TComm& c) { c.SetHwHandShaking(THwHandShaking::hhRTSCTS); },
                    [](const LineSettings& s) {
                        // RTS/CTS handshaking sets both the RTS mode and CTS output flow.
                        EXPECT_EQ(s.rtsControl, RtsControl::Handshake);
                        EXPECT_TRUE(s.ctsOutputFlow);
                    }},
        SettingCase{"XonXoff", [](TComm& c) { c.SetSwHandShaking(TSwHandShaking::shXonXoff); },
                    [](const LineSettings& s) { EXPECT_TRUE(s.xonXoffInput && s.xonXoffOutput); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The open reads the driver's settings before writing them back. The flags the component does not
// manage keep the driver's values.
TEST_F(CommOnFake, LeavesTheDriversOtherFlowSettingsAsTheyAre)
{
    line->driverSettings.ctsOutputFlow = true;
    line->driverSettings.xonXoffOutput = true;
    line->driverSettings.parityCheck = true;
    open();
    const LineSettings& s = line->appliedSettings.back();
    EXPECT_EQ(s.rtsControl, RtsControl::Disable);
    EXPECT_TRUE(s.ctsOutputFlow);
    EXPECT_TRUE(s.xonXoffOutput);
    // parityCheck stays true because the parity in use is None.
    EXPECT_TRUE(s.parityCheck) << "kept while no parity is used";
}

// --- the tick ---

struct ThresholdCase {
    // Threshold, the bytes queued before the ticks, and whether the receive event is expected.
    int32_t threshold;
    std::size_t waiting;
    bool fires;
};

void PrintTo(const ThresholdCase& c, std::ostream* os)
{
    *os << "threshold " << c.threshold << ", " << c.waiting << " waiting";
}

class CommThreshold : public CommOnFake, public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(CommThreshold, ReceiveEventFiresOnEveryTickThatFindsEnoughBytes)
{
    comm.SetRThreshold(GetParam().threshold);
    std::size_t events = 0;
    // The handler also checks that the component passes itself as sender.
    comm.OnReceiveData = [&](platform::TObject* sender) {
        EXPECT_EQ(sender, &comm);
        ++events;
    };
    open(); // the open discards what was queued before; no tick has run yet
    feed(GetParam().waiting);
    runTicks();
    // Nothing reads the bytes, so every tick sees them. Each tick therefore fires once when the
    // threshold is met. For example, threshold 5 with 5 waiting fires on every tick, while 5 with
    // 4 waiting never fires.
    EXPECT_EQ(events, GetParam().fires ? ticks() : 0u);
}

// Thresholds of 0 and -1 never fire, even with 5000 or 10 bytes waiting. Threshold 1 with nothing
// waiting does not fire either.
INSTANTIATE_TEST_SUITE_P(Thresholds, CommThreshold,
                         ::testing::Values(ThresholdCase{0, 5000, false}, ThresholdCase{-1, 10, false},
                                           ThresholdCase{1, 0, false}, ThresholdCase{1, 1, true},
                                           ThresholdCase{5, 4, false}, ThresholdCase{5, 5, true}));

TEST_F(CommOnFake, AReceiveHandlerGetsEveryByteOnce)
{
    comm.SetRThreshold(1);
    std::vector<uint8_t> received;
    comm.OnReceiveData = [&](platform::TObject*) {
        // Reading inside the handler drains the queue, so the next tick finds no bytes and raises
        // no event.
        const auto bytes = comm.ReadInputByte();
        received.insert(received.end(), bytes.begin(), bytes.end());
    };
    open();
    // Queues the values 1 to 115. The second batch is 200 to 202.
    feed(115, 1);
    ASSERT_TRUE(WaitUntil([&] { return received.size() >= 115; }));
    feed(3, 200);
    ASSERT_TRUE(WaitUntil([&] { return received.size() >= 118; }));
    // Three more ticks with an empty queue must add no event, so exactly 118 bytes arrive, each
    // once.
    runTicks(3);
    ASSERT_EQ(received.size(), 118u) << "no event without new bytes";
    EXPECT_EQ(received.front(), 1);
    EXPECT_EQ(received.back(), 202);
}

struct ModemCase {
    const char* name;
    uint32_t lines;
    uint32_t mask;
};

void PrintTo(const ModemCase& c, std::ostream* os) { *os << c.name; }

class CommModemLines : public CommOnFake, public ::testing::WithParamInterface<ModemCase> {};

// The modem event fires on every tick while a line is on, not only when a line changes.
TEST_P(CommModemLines, RaiseTheirMaskOnEveryTickWhileOn)
{
    // Set before the open so that the first tick already sees these lines.
    line->modemLines = GetParam().lines;
    std::size_t events = 0;
    comm.OnModemStateChange = [&](platform::TObject* sender, uint32_t mask) {
        EXPECT_EQ(sender, &comm);
        EXPECT_EQ(mask, GetParam().mask);
        ++events;
    };
    open();
    runTicks();
    EXPECT_EQ(events, ticks());
    // Checked after runTicks closed the port, so the last mask and the holding flags survive the
    // close.
    EXPECT_EQ(comm.ReadCommEvent(), GetParam().mask);
    // Each holding getter follows its own bit of the modem line state.
    EXPECT_EQ(comm.ReadCTSHolding(), bool(GetParam().lines & ModemCtsOn));
    EXPECT_EQ(comm.ReadDSRHolding(), bool(GetParam().lines & ModemDsrOn));
    EXPECT_EQ(comm.ReadRIHolding(), bool(GetParam().lines & ModemRingOn));
    EXPECT_EQ(comm.ReadCDHolding(), bool(GetParam().lines & ModemRlsdOn));

    // The mask survives closing; lines going off clear it and the events stop.
    line->modemLines = 0;
    // The fixture reopens after runTicks closed the port. A tick now sees all lines off.
    open();
    runTicks();
    EXPECT_EQ(comm.ReadCommEvent(), 0u);
    EXPECT_FALSE(comm.ReadCTSHolding() || comm.ReadDSRHolding() || comm.ReadRIHolding() || comm.ReadCDHolding());
    // A third open with the lines still off must raise no further modem event.
    const std::size_t afterOff = events;
    open();
    runTicks();
    EXPECT_EQ(events, afterOff);
}

// Combined masks are the OR of the single ones. CtsAndDsr is 0x0008 | 0x0010 = 0x0018, and All is
// 0x0008 | 0x0010 | 0x0020 | 0x0100 = 0x0138.
INSTANTIATE_TEST_SUITE_P(Lines, CommModemLines,
                         ::testing::Values(ModemCase{"Cts", ModemCtsOn, 0x0008}, ModemCase{"Dsr", ModemDsrOn, 0x0010},
                                           ModemCase{"Carrier", ModemRlsdOn, 0x0020},
                                           ModemCase{"Ring", ModemRingOn, 0x0100},
                                           ModemCase{"CtsAndDsr", ModemCtsOn | ModemDsrOn, 0x0018},
                                           ModemCase{"All", ModemCtsOn | ModemDsrOn | ModemRingOn | ModemRlsdOn, 0x0138}),
                         [](const auto& info) { return std::string(info.param.name); });

// When the modem status query fails, the component keeps the last state it saw.
TEST_F(CommOnFake, AFailedModemQueryChangesNothing)
{
    line->modemLines = ModemCtsOn;
    open();
    // Waits until a tick has recorded CTS before the query starts to fail.
    ASSERT_TRUE(WaitUntil([&] { return comm.ReadCTSHolding(); }));
    line->failing.insert(FakeCall::ModemStatus);
    line->modemLines = 0;
    runTicks();
    EXPECT_TRUE(comm.ReadCTSHolding());
    // The event mask from before the failure remains, although the lines are now off.
    EXPECT_EQ(comm.ReadCommEvent(), uint32_t(EvCts));
}

// A line error is raised by one event on the tick that found it, and is not raised again by later
// ticks.
TEST_F(CommOnFake, LineErrorsAreRaisedOnceByTheTickThatFoundThem)
{
    std::vector<uint32_t> raised;
    comm.OnReceiveError = [&](platform::TObject* sender, uint32_t mask) {
        EXPECT_EQ(sender, &comm);
        raised.push_back(mask);
    };
    open();
    // Set after the open, so a tick is the first to see it.
    line->pendingErrors = LineErrorFrame | LineErrorOverrun;
    ASSERT_TRUE(WaitUntil([&] { return !raised.empty(); }));
    runTicks();
    // Both flags arrive together in the single event, OR'ed into one mask.
    EXPECT_EQ(raised, std::vector<uint32_t>{LineErrorFrame | LineErrorOverrun});
    // ReadCommError holds only what the latest tick found, and later ticks found no error.
    EXPECT_EQ(comm.ReadCommError(), 0u) << "the later ticks found none";
}

// Whatever a handler leaves for the event loop has run before the tick's next
// event is raised.
TEST_F(CommOnFake, PendingMessagesRunBeforeEachNextEventOfTheTick)
{
    std::vector<std::string> log;
    // Queues the log entry through the event loop on comm. It therefore runs only when the loop
    // next processes pending messages, not inside the handler.
    const auto post = [&](std::string what) {
        QMetaObject::invokeMethod(&comm, [&log, what] { log.push_back(what); }, Qt::QueuedConnection);
    };
    comm.SetRThreshold(1);
    comm.OnReceiveData = [&](platform::TObject*) {
        log.push_back("receive");
        post("left by receive");
    };
    comm.OnModemStateChange = [&](platform::TObject*, uint32_t) {
        log.push_back("modem lines");
        post("left by modem lines");
    };
    comm.OnReceiveError = [&](platform::TObject*, uint32_t) { log.push_back("line error"); };
    line->modemLines = ModemCtsOn;
    open();
    // Found by the first tick, which comes from the event loop below.
    line->pendingErrors = LineErrorFrame;
    feed(1);
    // WaitUntil runs the event loop until the first tick has raised the line error.
    ASSERT_TRUE(WaitUntil([&] { return std::ranges::count(log, "line error") == 1; }));
    // Closing stops more ticks. The trim below drops whatever later ticks logged after the first
    // line error.
    comm.SetPortOpen(false);
    log.resize(std::ranges::find(log, "line error") - log.begin() + 1);
    // The component raises receive, then the modem event, then the line error. It runs the event
    // loop between them, so each handler's queued entry lands before the next event.
    EXPECT_EQ(log, (std::vector<std::string>{"receive", "left by receive", "modem lines", "left by modem lines",
                                             "line error"}));
}

// A read inside the receive handler queries the errors itself. Its result replaces what the tick
// found, and that result is what the tick then raises.
TEST_F(CommOnFake, AReadInTheReceiveHandlerReplacesTheTicksErrors)
{
    std::vector<uint32_t> raised;
    comm.OnReceiveError = [&](platform::TObject*, uint32_t mask) { raised.push_back(mask); };
    comm.SetRThreshold(1);
    int reads = 0;
    comm.OnReceiveData = [&](platform::TObject*) {
        // The first read's own query finds a new error, the second's none.
        if (reads++ == 0)
            line->pendingErrors = LineErrorParity;
        comm.ReadInputByte();
    };
    open();
    feed(1);
    // Set before any tick runs. The first tick's query finds Break, the handler's read then finds
    // Parity, and the second tick's read finds nothing.
    line->pendingErrors = LineErrorBreak; // found by the first tick's query
    ASSERT_TRUE(WaitUntil([&] { return reads >= 1; }));
    feed(1);
    ASSERT_TRUE(WaitUntil([&] { return reads >= 2; }));
    runTicks();
    // Break is never raised and Parity is raised once.
    EXPECT_EQ(raised, std::vector<uint32_t>{LineErrorParity});
}

// With the status query failing, the tick sees no bytes and no error. ReadInDataCount also reports
// 0 although 10 bytes are queued.
TEST_F(CommOnFake, AFailedStatusQueryMeansNothingWaitingAndNoError)
{
    comm.SetRThreshold(1);
    bool fired = false;
    comm.OnReceiveData = [&](platform::TObject*) { fired = true; };
    comm.OnReceiveError = [&](platform::TObject*, uint32_t) { fired = true; };
    open();
    feed(10);
    line->pendingErrors = LineErrorFrame;
    line->failing.insert(FakeCall::ClearError);
    runTicks();
    EXPECT_FALSE(fired);
    EXPECT_EQ(comm.ReadCommError(), 0u);
    EXPECT_EQ(comm.ReadInDataCount(), 0u);
}

TEST_F(CommOnFake, AnExceptionInAHandlerIsReportedAndPollingGoesOn)
{
    comm.SetRThreshold(1);
    int calls = 0;
    comm.OnReceiveData = [&](platform::TObject*) {
        ++calls;
        // Thrown from the handler on every tick, because the byte is never read.
        throw platform::EConvertError("'x' is not a valid integer value");
    };
    open();
    feed(1);
    // A second call proves that polling went on after the first exception.
    ASSERT_TRUE(WaitUntil([&] { return calls >= 2; }));
    comm.SetPortOpen(false);
    ASSERT_FALSE(messages.messages().empty());
    // The exception text is shown in an error box with a full stop added.
    EXPECT_EQ(messages.messages()[0].text, "'x' is not a valid integer value.");
    EXPECT_EQ(messages.messages()[0].icon, platform::MessageIcon::Error);
}

// A handler that closes the port stops the rest of that tick and causes no error box.
TEST_F(CommOnFake, AHandlerThatClosesThePortEndsTheTickQuietly)
{
    comm.SetRThreshold(1);
    comm.OnReceiveData = [&](platform::TObject*) { comm.SetPortOpen(false); };
    open();
    feed(1);
    ASSERT_TRUE(WaitUntil([&] { return !comm.PortOpen(); }));
    EXPECT_TRUE(messages.texts().empty());
}

// --- reading ---

TEST_F(CommOnFake, AReadWithNothingWaitingReturnsThePreviousBytesAgain)
{
    open();
    // Before any read there are no previous bytes, so the result is empty.
    EXPECT_TRUE(comm.ReadInputByte().empty());
    line->input = {0x55, 0x00, 0xBB};
    EXPECT_EQ(comm.ReadInputByte(), (std::vector<uint8_t>{0x55, 0x00, 0xBB}));
    // With the queue now empty, a second read returns the same three bytes again.
    EXPECT_EQ(comm.ReadInputByte(), (std::vector<uint8_t>{0x55, 0x00, 0xBB}));
    // The length is given because the bytes contain a zero, which would otherwise end the string.
    EXPECT_EQ(comm.ReadInputData(), std::string("\x55\x00\xBB", 3));
    line->failing.insert(FakeCall::Read);
    line->input = {1};
    // A failing read keeps the stored bytes, even with a new byte queued.
    EXPECT_EQ(comm.ReadInputByte(), (std::vector<uint8_t>{0x55, 0x00, 0xBB})) << "a failed read changes nothing";
}

TEST_F(CommOnFake, MoreThanTheBufferWaitingIsDiscardedAndThePreviousBytesStay)
{
    open();
    line->input = {9};
    // Stores {9} as the previous bytes.
    comm.ReadInputByte();
    // With one byte more than the buffer waiting, the whole receive queue is purged and nothing
    // new is stored.
    feed(TComm::ReceiveBufferSize + 1);
    EXPECT_EQ(comm.ReadInputByte(), std::vector<uint8_t>{9});
    EXPECT_TRUE(line->input.empty());
    EXPECT_EQ(line->purges.back(), uint32_t(PurgeRxClear));

    // A queue exactly the size of the buffer is still read in full.
    feed(TComm::ReceiveBufferSize);
    EXPECT_EQ(comm.ReadInputByte().size(), TComm::ReceiveBufferSize) << "a full buffer is still read";
}

struct InputLenCase {
    const char* name;
    int32_t inputLen;
    std::size_t waiting;
    // When set, the fake hands back at most this many bytes per read, which shows how the
    // component handles a short read.
    std::optional<uint32_t> readLimit;
    std::size_t stored;
};

void PrintTo(const InputLenCase& c, std::ostream* os) { *os << c.name; }

class CommReadLength : public CommOnFake, public ::testing::WithParamInterface<InputLenCase> {};

TEST_P(CommReadLength, NeverAsksBeyondTheBufferAndStoresOnlyWhatCame)
{
    open();
    // InputLen is set after the open and limits how many bytes one read asks for.
    comm.InputLen = GetParam().inputLen;
    line->readLimit = GetParam().readLimit;
    feed(GetParam().waiting, 1);
    const auto bytes = comm.ReadInputByte();
    ASSERT_EQ(bytes.size(), GetParam().stored);
    // Stored bytes keep their order, counting up from 1 as fed.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        ASSERT_EQ(bytes[i], static_cast<uint8_t>(1 + i));
    EXPECT_EQ(comm.ReadInputData().size(), GetParam().stored);
    // Every request made to the device stays within ReceiveBufferSize, whatever InputLen says.
    for (const uint32_t asked : line->readRequests)
        EXPECT_LE(asked, TComm::ReceiveBufferSize);
}

// InputLen 0 or negative reads all waiting bytes. An InputLen of 2 with 5 waiting stores 2, while
// 50 or 10000 stores only what was waiting. A read cut to 4 stores 4.
INSTANTIATE_TEST_SUITE_P(
    Lengths, CommReadLength,
    ::testing::Values(InputLenCase{"AllWaiting", 0, 100, std::nullopt, 100},
                      InputLenCase{"FewerThanWaiting", 2, 5, std::nullopt, 2},
                      InputLenCase{"MoreThanWaiting", 50, 5, std::nullopt, 5},
                      InputLenCase{"MoreThanTheBuffer", 10000, 300, std::nullopt, 300},
                      InputLenCase{"Negative", -1, 7, std::nullopt, 7},
                      InputLenCase{"ShortRead", 0, 10, 4u, 4}),
    [](const auto& info) { return std::string(info.param.name); });

// Querying the count does not store the pending error flags. Only a read does.
TEST_F(CommOnFake, OnlyAReadStoresTheErrorFlags)
{
    open();
    line->pendingErrors = LineErrorFrame;
    line->input = {1, 2};
    EXPECT_EQ(comm.ReadInDataCount(), 2u);
    EXPECT_EQ(comm.ReadCommError(), 0u);
    line->pendingErrors = LineErrorParity;
    comm.ReadInputByte();
    EXPECT_EQ(comm.ReadCommError(), uint32_t(LineErrorParity));
    line->input = {3};
    // With one byte queued, SetInDataCount(1) leaves a count of 1, and SetInDataCount(0) leaves a
    // count of 0.
    comm.SetInDataCount(1);
    EXPECT_EQ(comm.ReadInDataCount(), 1u);
    comm.SetInDataCount(0);
    EXPECT_EQ(comm.ReadInDataCount(), 0u);
}

// --- writing ---

TEST_F(CommOnFake, OutputStringWritesOnceAndReportsTheResult)
{
    open();
    // The whole string, including its zero byte, goes to the device in a single write.
    EXPECT_TRUE(comm.OutputString(std::string("1\0x", 3)));
    EXPECT_EQ(line->writes, (std::vector<std::vector<uint8_t>>{{'1', 0, 'x'}}));
    line->failing.insert(FakeCall::Write);
    // A failing write is reported as false.
    EXPECT_FALSE(comm.OutputString("2"));
}

TEST_F(CommOnFake, OutputByteWritesEachByteAloneInOrderAndReportsAFailure)
{
    open();
    EXPECT_TRUE(comm.OutputByte({0x55, 0x10, 0x00, 0x2A}));
    EXPECT_EQ(line->writes, (std::vector<std::vector<uint8_t>>{{0x55}, {0x10}, {0x00}, {0x2A}}));
    // An empty frame succeeds without any write.
    EXPECT_TRUE(comm.OutputByte({}));
    EXPECT_EQ(line->writes.size(), 4u);
    // A write that fails or stalls is not success, and the rest of the frame
    // is not sent after a hole.
    line->failing.insert(FakeCall::Write);
    EXPECT_FALSE(comm.OutputByte({1, 2}));
    // Five writes means the four earlier ones plus the failed write of 1. The 2 was never
    // attempted.
    EXPECT_EQ(line->count(FakeCall::Write), 5u);
    EXPECT_TRUE(comm.PortOpen()) << "a failed write on a port that is still there keeps it";
}

// --- a device that goes away ---

TEST_F(CommOnFake, AVanishedDeviceIsClosedAndReportedOnceByTheTick)
{
    comm.SetRThreshold(1);
    int lost = 0;
    bool openWhenTold = true;
    comm.OnDeviceLost = [&](platform::TObject* sender) {
        EXPECT_EQ(sender, &comm);
        openWhenTold = comm.PortOpen();
        ++lost;
    };
    open();
    line->vanish();
    // The tick's status query must fail for the loss to be seen.
    line->failing.insert(FakeCall::ClearError);
    ASSERT_TRUE(WaitUntil([&] { return lost > 0; }));
    EXPECT_FALSE(openWhenTold) << "the port is released before the owner hears of it";
    EXPECT_FALSE(comm.Polling());
    EXPECT_FALSE(line->open);
    const std::size_t queries = ticks();
    // Lets the event loop run for 50 ms, which gives any remaining timer the chance to tick or
    // report again.
    const QDeadlineTimer later(50);
    WaitUntil([&] { return later.hasExpired(); });
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(ticks(), queries) << "a lost port is no longer polled";
    EXPECT_TRUE(messages.texts().empty()) << "losing the device shows no box";
}

// A write that fails on a device that is gone closes the port and reports the loss once.
TEST_F(CommOnFake, AWriteToAVanishedDeviceFailsAndLosesThePort)
{
    int lost = 0;
    comm.OnDeviceLost = [&](platform::TObject*) { ++lost; };
    open();
    line->failing.insert(FakeCall::Write);
    line->gone = true;
    EXPECT_FALSE(comm.OutputByte({0x55, 0x64, 0x00, 0x01}));
    EXPECT_EQ(lost, 1);
    EXPECT_FALSE(comm.PortOpen());
    // The port is closed by now, so this write fails without a second loss.
    EXPECT_FALSE(comm.OutputString("1"));
    EXPECT_EQ(lost, 1) << "once per loss";
}

// TryOpen reports failure through its return value and the optional reason, not through a message
// box.
TEST_F(CommOnFake, TryOpenShowsNoBoxAndGivesTheReason)
{
    line->failing.insert(FakeCall::Open);
    line->failText = "busy";
    std::string reason;
    EXPECT_FALSE(comm.TryOpen(&reason));
    // The reason is the device's failure text.
    EXPECT_EQ(reason, "busy");
    EXPECT_TRUE(messages.texts().empty());
    line->failing.clear();
    EXPECT_TRUE(comm.TryOpen());
    EXPECT_TRUE(comm.PortOpen());
    EXPECT_TRUE(comm.Polling());
    // TryOpen on a port that is already open returns true and shows no box.
    EXPECT_TRUE(comm.TryOpen()) << "an open port is simply open";
    EXPECT_TRUE(messages.texts().empty());
}

// --- messages ---

struct MessageCase {
    const char* name;
    // Performs the action on the component and, where needed, on the fake. `texts` lists the boxes
    // expected in order, and `openAfter` gives the expected open and polling state.
    std::function<void(TComm&, FakeLine&)> act;
    std::vector<std::string> texts;
    bool openAfter;
};

void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.name; }

class CommMessage : public CommOnFake, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(CommMessage, ShowsItsTextAndLeavesThePortAsDocumented)
{
    GetParam().act(comm, *line);
    EXPECT_EQ(messages.texts(), GetParam().texts);
    EXPECT_EQ(comm.PortOpen(), GetParam().openAfter);
    // The polling state is checked against the same value, so polling runs exactly when the port
    // is open.
    EXPECT_EQ(comm.Polling(), GetParam().openAfter);
    if (GetParam().openAfter) {
        // When the port stays open, three more ticks must arrive.
        const std::size_t until = ticks() + 3;
        EXPECT_TRUE(WaitUntil([&] { return ticks() >= until; })) << "polling goes on";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Messages, CommMessage,
    ::testing::Values(
        MessageCase{"OpenFails",
                    [](TComm& c, FakeLine& l) {
                        l.failing.insert(FakeCall::Open);
                        c.SetPortOpen(true);
                        // After a failed Open no further device call is made.
                        EXPECT_FALSE(l.count(FakeCall::SetupQueues)) << "no further calls on a port that is not there";
                    },
                    {"Error opening serial port"}, false},
        MessageCase{"OpenFailsWithAReason",
                    [](TComm& c, FakeLine& l) {
                        l.failing.insert(FakeCall::Open);
                        l.failText = "/dev/ttyS0: Permission denied";
                        c.SetPortOpen(true);
                    },
                    {"Error opening serial port\n/dev/ttyS0: Permission denied"}, false},
        MessageCase{"QueueSetupFails",
                    [](TComm& c, FakeLine& l) {
                        // A failing queue setup shows a box, yet the port stays open and polls.
                        l.failing.insert(FakeCall::SetupQueues);
                        c.SetPortOpen(true);
                    },
                    {"Cannot setup comm buffer"}, true},
        MessageCase{"SecondOpen",
                    [](TComm& c, FakeLine& l) {
                        c.SetPortOpen(true);
                        c.SetPortOpen(true);
                        // The second open shows a box and does not open the device again.
                        EXPECT_EQ(l.count(FakeCall::Open), 1u);
                    },
                    {"COM Port has been opened!"}, true},
        MessageCase{"ReadWhileClosed",
                    [](TComm& c, FakeLine&) { EXPECT_TRUE(c.ReadInputByte().empty()); },
                    {"COM Port is not opened yet!"}, false},
        MessageCase{"InputWhileClosed",
                    [](TComm& c, FakeLine&) { EXPECT_TRUE(c.ReadInputData().empty()); },
                    {"COM Port is not opened yet!"}, false},
        MessageCase{"WritesWhileClosed",
                    [](TComm& c, FakeLine& l) {
                        EXPECT_FALSE(c.OutputString("x"));
                        EXPECT_FALSE(c.OutputByte({1}));
                        // Each write on a closed port shows its own box, and nothing reaches the
                        // device.
                        EXPECT_TRUE(l.writes.empty());
                    },
                    {"COM Port is not opened yet!", "COM Port is not opened yet!"}, false},
        MessageCase{"CloseWhileClosed", [](TComm& c, FakeLine&) { c.SetPortOpen(false); }, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Destroying an open TComm neither closes the device nor calls Close.
TEST(CommLifetime, DestroyingTheComponentLeavesAnOpenPortOpen)
{
    auto line = std::make_shared<FakeLine>();
    {
        TComm comm(nullptr, FakeDeviceFactory(line));
        comm.SetPortOpen(true);
    }
    EXPECT_TRUE(line->open);
    EXPECT_EQ(line->count(FakeCall::Close), 0u);
}

// Installing a new factory closes the current port. The next open uses the new factory's line, and
// the old line is not opened again.
TEST_F(CommOnFake, ANewDeviceFactoryClosesThePortAndServesTheNextOpen)
{
    open();
    auto other = std::make_shared<FakeLine>();
    comm.SetDeviceFactory(FakeDeviceFactory(other));
    EXPECT_FALSE(line->open);
    EXPECT_FALSE(comm.PortOpen());
    EXPECT_FALSE(comm.Polling());
    open();
    EXPECT_TRUE(other->open);
    EXPECT_EQ(line->count(FakeCall::Open), 1u);
}

// A TComm given a QObject owner is deleted with it, so the QPointer turns null.
TEST(CommLifetime, IsFreedWithItsOwner)
{
    auto line = std::make_shared<FakeLine>();
    auto* owner = new QObject;
    QPointer<TComm> comm = new TComm(owner, FakeDeviceFactory(line));
    delete owner;
    EXPECT_TRUE(comm.isNull());
}

} // namespace
