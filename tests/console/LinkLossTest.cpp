// The console when its adapter is unplugged and plugged back in: the real
// window on a pseudo-terminal behind a fixed path, whose controller end closes
// and comes back.
#include "ConsoleFrame.h"
#include "ConsoleWindowFixture.h"

#include <QLabel>
#include <QPushButton>

namespace consoletest {
namespace {

// The limit, in milliseconds, for each wait on the link. A wait past it fails the check instead of
// hanging the test.
constexpr int Deadline = 10000;

// Sensor, channel and motor frames: every kind of value field moves.
std::vector<Bytes> SomeTelemetry(std::uint16_t step)
{
    // The step changes the first word of the first two frames and the last payload byte of the
    // third. Two calls with different steps therefore move each kind of field. The casts wrap a
    // sum that overflows.
    return {WordsFrame(0xA0, std::uint16_t(20000 + step), 18000, 18000),
            WordsFrame(0xA2, std::uint16_t(18000 + step), 18000, 18000),
            PayloadFrame(0xAC, {10, 20, 30, 40, 50, std::uint8_t(step)})};
}

// Send, Unplug, Replug and LinkPath come from the ReplugConsole fixture. The window starts
// connected to the port behind LinkPath.
class LinkLoss : public ReplugConsole {
protected:
    // Polls the link's state until it equals the one given. Returns false when Deadline passes
    // first, so callers can ASSERT on it.
    bool WaitForState(console::LinkState state)
    {
        return QTest::qWaitFor([&] { return form->Link->State() == state; }, Deadline);
    }

    // Telemetry is sent first so the fields hold live values to go stale. The ASSERT needs a void
    // helper, as gtest's fatal assertions require.
    void LoseTheLink()
    {
        Send(SomeTelemetry(1));
        Unplug();
        ASSERT_TRUE(WaitForState(console::LinkState::Lost));
    }
};

TEST_F(LinkLoss, AnUnpluggedAdapterIsShownAsLostWithoutABox)
{
    Send(SomeTelemetry(1));
    // The roll text from before the loss, to show that losing the link keeps the last values.
    const std::string roll = form->bsSkinEdit1->Text();
    Unplug();
    ASSERT_TRUE(WaitForState(console::LinkState::Lost));
    EXPECT_FALSE(form->Comm1->PortOpen()) << "the port is closed and released";
    EXPECT_EQ(session->PortConnected, 0);
    EXPECT_EQ(form->bsSkinButton2->Caption(), "Connect");
    EXPECT_EQ(form->bsSkinEdit1->Text(), roll) << "the last values stay";
    // A field of each kind that telemetry fills: all of them must be marked stale.
    for (const char* field : {"bsSkinEdit1", "bsSkinEdit10", "bsSkinEdit55", "bsSkinEdit22"})
        EXPECT_TRUE(Edit(field)->Stale()) << field << " must show it is no longer live";
    EXPECT_FALSE(form->bsSkinEdit23->Stale()) << "a value the user types is not telemetry";
    // The loss is counted once in the link's statistics.
    EXPECT_EQ(form->Link->Statistics().linkLosses, 1);
    EXPECT_TRUE(capture.texts().empty()) << "no box to click away: " << capture.texts()[0];
}

TEST_F(LinkLoss, SettingsPressedWhileLostSendNothingAndShowNothing)
{
    LoseTheLink();
    // Three settings buttons are pressed while no port is open. Each must neither write nor raise
    // a box, and the port must stay closed.
    for (const char* save : {"bsSkinButton7", "bsSkinButton12", "bsSkinButton9"})
        Click(save);
    EXPECT_TRUE(capture.texts().empty()) << capture.texts()[0];
    EXPECT_FALSE(form->Comm1->PortOpen());
}

TEST_F(LinkLoss, TheSamePortComingBackReconnectsByItselfAndValuesMoveAgain)
{
    LoseTheLink();
    Replug();
    // No click is made: the link must find the returning port and reopen it on its own.
    ASSERT_TRUE(WaitForState(console::LinkState::Connected));
    EXPECT_EQ(form->bsSkinButton2->Caption(), "Disconnect");
    EXPECT_EQ(session->PortConnected, 1);
    // Reconnecting alone does not clear staleness. Only a received frame does that.
    EXPECT_TRUE(form->bsSkinEdit1->Stale()) << "still the old values until a frame comes";
    Send(SomeTelemetry(2));
    // The expected text follows from the step-2 frame, so it can only appear if a frame arrived
    // over the reopened port.
    EXPECT_EQ(form->bsSkinEdit1->Text(), "20.02");
    EXPECT_FALSE(form->bsSkinEdit1->Stale());
    EXPECT_FALSE(form->bsSkinEdit55->Stale());
    // The box still shows the fixed path the link waited on.
    EXPECT_EQ(form->bsSkinComboBox1->Text(), LinkPath());
    EXPECT_TRUE(capture.texts().empty()) << capture.texts()[0];
}

TEST_F(LinkLoss, ConnectWhileWaitingTriesAtOnce)
{
    LoseTheLink();
    Replug();
    // Clicking Connect while the link waits opens the returned port within the click itself.
    Click("bsSkinButton2");
    EXPECT_EQ(form->Link->State(), console::LinkState::Connected) << "not after the next look, at once";
    EXPECT_EQ(form->bsSkinButton2->Caption(), "Disconnect");
    // The reopened port takes telemetry like any connected one.
    Send(SomeTelemetry(3));
}

TEST_F(LinkLoss, ConnectWhileWaitingForAPortStillAwayReportsItAndKeepsWaiting)
{
    LoseTheLink();
    // The port is still away, so the immediate try fails and is reported. The link goes on waiting
    // rather than turning Idle.
    Click("bsSkinButton2");
    ASSERT_EQ(capture.texts().size(), 1u);
    EXPECT_EQ(capture.texts()[0].rfind("Error opening serial port", 0), 0u);
    EXPECT_EQ(form->Link->State(), console::LinkState::Lost);
    EXPECT_EQ(form->bsSkinComboBox1->Text(), LinkPath()) << "the awaited port stays listed and chosen";
}

// One way to end the wait. The function acts on the window, and captureless lambdas convert to
// this pointer type.
struct WaitEnder {
    const char* name;
    void (*end)(console::TForm1& form);
};

class EndingTheWait : public LinkLoss, public ::testing::WithParamInterface<WaitEnder> {};

TEST_P(EndingTheWait, LeavesTheReturningPortAlone)
{
    LoseTheLink();
    GetParam().end(*form);
    // Either way, the wait ends at once and the link is Idle.
    EXPECT_EQ(form->Link->State(), console::LinkState::Idle);
    Replug();
    // Two looks' worth of time: a wait that had not ended would reconnect.
    QTest::qWait(2 * console::ConsoleLink::ReconnectIntervalMs + 200);
    EXPECT_FALSE(form->Comm1->PortOpen());
    EXPECT_EQ(form->bsSkinButton2->Caption(), "Connect");
}

// The last argument names each case by its name field, so the test names end in StopWaiting or
// AnotherPortChosen.
INSTANTIATE_TEST_SUITE_P(
    Ways, EndingTheWait,
    ::testing::Values(WaitEnder{"StopWaiting", [](console::TForm1& f) { f.Link->StopWaiting(); }},
                      WaitEnder{"AnotherPortChosen",
                                [](console::TForm1& f) {
                                    // As the user picks it in the open list.
                                    f.bsSkinComboBox1->setCurrentIndex(1);
                                }}),
    [](const ::testing::TestParamInfo<WaitEnder>& info) { return std::string(info.param.name); });

TEST_F(LinkLoss, AfterTheUsersOwnDisconnectNothingIsAwaited)
{
    Send(SomeTelemetry(1));
    Click("bsSkinButton2");
    // The user's own disconnect leaves the link Idle, not Lost, so nothing is awaited.
    EXPECT_EQ(form->Link->State(), console::LinkState::Idle);
    Unplug();
    Replug();
    QTest::qWait(2 * console::ConsoleLink::ReconnectIntervalMs + 200);
    EXPECT_FALSE(form->Comm1->PortOpen());
    // Values left by a deliberate disconnect are not marked stale.
    EXPECT_FALSE(form->bsSkinEdit1->Stale()) << "the user knows the values are from before";
}

TEST_F(LinkLoss, TheLinkTellsItsListenersWhatHappenedInOrder)
{
    std::vector<console::LinkEvent> events;
    std::vector<std::string> ports;
    // The tap is added after the window is already connected, so that first connect is not among
    // the events. The first argument is ignored.
    form->Link->AddEventTap([&](std::int64_t, console::LinkEvent event, const std::string& port) {
        events.push_back(event);
        ports.push_back(port);
    });
    LoseTheLink();
    Replug();
    ASSERT_TRUE(WaitForState(console::LinkState::Connected));
    Click("bsSkinButton2");
    // Exactly three events, in this order: the unplug, the automatic reopen, and the user's click.
    EXPECT_EQ(events, (std::vector<console::LinkEvent>{console::LinkEvent::Lost, console::LinkEvent::Reconnected,
                                                       console::LinkEvent::Disconnected}));
    // Every event names the same fixed path.
    EXPECT_EQ(ports, std::vector<std::string>(3, LinkPath()));
}

// --- the status bar around the window ---

class FrameLinkLoss : public ::testing::Test {
protected:
    // Builds a connected frame. A temporary folder holds a fixed path, and Replug points it at a
    // fresh pseudo-terminal. The session lists only that path, because the system lister returns
    // nothing.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // The path stays fixed while the pseudo-terminal behind it changes with each Replug.
        link = folder.filePath(QStringLiteral("controller")).toStdString();
        Replug();
        session = std::make_unique<console::ConsoleSession>(serial::PortDiscovery({link}, [] {
            return std::vector<std::string>{};
        }));
        frame = std::make_unique<console::ConsoleFrame>(*session);
        frame->show();
        // The list fills once the frame is shown. Connect is clicked only after it holds the port.
        ASSERT_TRUE(QTest::qWaitFor([&] { return frame->Form1->bsSkinComboBox1->Count() > 0; }, Deadline));
        QTest::mouseClick(frame->Form1->bsSkinButton2, Qt::LeftButton);
        ASSERT_TRUE(frame->Form1->Comm1->PortOpen());
    }

    // Closes the port while the frame and pseudo-terminal still exist. frame is null if SetUp
    // stopped before creating it.
    void TearDown() override
    {
        if (frame && frame->Form1->Comm1->PortOpen())
            frame->Form1->Comm1->SetPortOpen(false);
    }

    // Replacing controller destroys any earlier pair. QFile::link fails if the link name already
    // exists, so the old link is removed first.
    void Replug()
    {
        controller = std::make_unique<serialtest::PtyPair>();
        QFile::remove(QString::fromStdString(link));
        ASSERT_TRUE(QFile::link(QString::fromStdString(controller->slavePath()), QString::fromStdString(link)));
    }

    platform::MessageCapture capture;
    QTemporaryDir folder;
    std::string link;
    std::unique_ptr<serialtest::PtyPair> controller;
    std::unique_ptr<console::ConsoleSession> session;
    // Members are destroyed in reverse order: the frame before the session it was built on, and
    // the folder last.
    std::unique_ptr<console::ConsoleFrame> frame;
};

TEST_F(FrameLinkLoss, TheStatusBarNamesTheLostPortAndOffersToStopWaiting)
{
    EXPECT_EQ(frame->LinkStatus->text().toStdString(), "Connected to " + link);
    EXPECT_FALSE(frame->StopWaitingButton->isVisible());
    // Destroying the pair closes the controller's end, which the window sees as the adapter being
    // unplugged.
    controller.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->Form1->Link->State() == console::LinkState::Lost; }, Deadline));
    // The status text ends in an ellipsis character (U+2026), not three dots.
    EXPECT_EQ(frame->LinkStatus->text().toStdString(), link + " was disconnected. Waiting for it to return\u2026");
    ASSERT_TRUE(frame->StopWaitingButton->isVisible());
    // Stopping the wait makes the link Idle. The button hides and the status falls back to "Not
    // connected".
    QTest::mouseClick(frame->StopWaitingButton, Qt::LeftButton);
    EXPECT_EQ(frame->Form1->Link->State(), console::LinkState::Idle);
    EXPECT_FALSE(frame->StopWaitingButton->isVisible());
    EXPECT_EQ(frame->LinkStatus->text(), QStringLiteral("Not connected"));
    EXPECT_TRUE(capture.texts().empty());
}

TEST_F(FrameLinkLoss, TheWindowIsTheCentralAreaAtItsSpecifiedSize)
{
    // The form is the frame's central widget and keeps the size it has as a window of its own.
    EXPECT_EQ(frame->centralWidget(), frame->Form1);
    EXPECT_EQ(frame->Form1->size(), QSize(712, 447));
    // The form sits below the menu widget when there is one, otherwise at the top.
    EXPECT_EQ(frame->Form1->pos(), QPoint(0, frame->menuWidget() ? frame->menuWidget()->height() : 0));
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Quelbry - NOVALK Assistant --- 2015.03.27"));
    EXPECT_FALSE(frame->Form1->isWindow());
}

} // namespace
} // namespace consoletest
