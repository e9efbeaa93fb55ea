// The console frame around the window, on the offscreen platform: its menus and
// status bar, recording a known stream from a pty from the menu, replaying it at
// 10× into a fresh window that then shows what the live one showed, exporting
// it, and the faults a user meets (a full disk, a silent port, commands during a
// replay, a file that is no recording).
#include "ConsoleFrame.h"
#include "ConsoleWindowFixture.h"
#include "ControllerSettings.h"
#include "FlightModel.h"
#include "LinkStatisticsWindow.h"
#include "RecordingFiles.h"
#include "RecordingReader.h"
#include "TelemetryCodec.h"
#include "WidgetsLook.h"
#include "WidgetsRange.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <map>

using console::ConsoleFrame;
using console::ReplayState;
using recordingtest::FileSizeLimit;
using recordingtest::TempDir;

namespace {

// Milliseconds that each QTest::qWaitFor below waits before failing.
constexpr int Deadline = 20000;
using Bytes = consoletest::Bytes;

// Simulated flight, every frame type in turn.
std::vector<Bytes> Flight(int frames, double startSeconds = 0)
{
    // Sample i uses frame type i % 13 at time startSeconds + i / 1280 s, so 13 frames hold each
    // type once and a second flight can start later than the first.
    const sim::FlightModel model;
    const auto settings = sim::ControllerSettings().echo();
    std::vector<Bytes> stream;
    for (int i = 0; i < frames; ++i) {
        const auto frame = protocol::EncodeTelemetry(model.sample(std::size_t(i) % 13, startSeconds + i / 1280.0, settings));
        stream.emplace_back(frame.bytes.begin(), frame.bytes.end());
    }
    return stream;
}

// What the window shows: every value field's text and every gauge's and slider's value.
std::map<std::string, std::string> Shown(const console::TForm1& form)
{
    std::map<std::string, std::string> shown;
    for (const platform::TEdit* field : form.findChildren<platform::TEdit*>())
        if (field->isReadOnly())
            shown[field->objectName().toStdString()] = field->Text();
    for (const platform::TGauge* gauge : form.findChildren<platform::TGauge*>())
        shown[gauge->objectName().toStdString()] = std::to_string(gauge->Progress());
    return shown;
}

class RecordingWindow : public ::testing::Test {
protected:
    void SetUp() override { OpenWindow(); }

    // The port the window lists first and connects to.
    virtual std::string PortPath() const { return pty.slavePath(); }

    // Closes the port before the window goes; with no frame yet it does nothing, which lets
    // OpenWindow call it first.
    void TearDown() override
    {
        if (frame && frame->Form1->Comm1->PortOpen())
            frame->Form1->Comm1->SetPortOpen(false);
        frame.reset();
    }

    // A fresh session and window, as a new start of the program.
    void OpenWindow()
    {
        // The frame is reset before the session is replaced, because the frame was built on the
        // old session.
        TearDown();
        platform::ApplyLook(*qApp);
        // Discovery lists only PortPath(); SetUp calls this after construction, so a subclass's
        // override of the virtual decides the port.
        session = std::make_unique<console::ConsoleSession>(
            serial::PortDiscovery({PortPath()}, [] { return std::vector<std::string>{}; }));
        frame = std::make_unique<ConsoleFrame>(*session);
        // Stands in for the file dialog: each question and its suggested path go into asked, and
        // the answers queued by Trigger are handed out in order, an empty string once they run
        // out.
        frame->AskForFile = [this](ConsoleFrame::FileQuestion question, const QString& suggestion) {
            asked.emplace_back(question, suggestion);
            if (answers.empty())
                return QString();
            const QString answer = answers.front();
            answers.pop_front();
            return answer;
        };
        frame->show();
        // The window counts as ready once its port list has at least one entry.
        ASSERT_TRUE(QTest::qWaitFor([&] { return frame->Form1->bsSkinComboBox1->Count() > 0; }, Deadline));
    }

    // The same button disconnects when pressed again, as later tests use it.
    void Connect()
    {
        QTest::mouseClick(frame->Form1->bsSkinButton2, Qt::LeftButton);
        ASSERT_TRUE(frame->Form1->Comm1->PortOpen()) << ::testing::PrintToString(capture.texts());
    }

    // Answers are queued first because the dialog hook is asked during trigger; the enabled check
    // matters because QAction::trigger does nothing on a disabled action, which would pass
    // unnoticed.
    void Trigger(QAction* action, const std::vector<std::filesystem::path>& files = {})
    {
        for (const auto& file : files)
            answers.push_back(QString::fromStdString(file.string()));
        ASSERT_TRUE(action->isEnabled()) << action->text().toStdString();
        action->trigger();
    }

    // Frames to the port in pieces the port component takes in one tick, each
    // piece waited for until the window has shown it.
    void Send(const std::vector<Bytes>& frames) { Send(pty, frames); }
    void Send(serialtest::PtyPair& controller, const std::vector<Bytes>& frames)
    {
        // Sends 200 frames at a time; each piece also sends one marker frame counted in
        // sentFrames, so 1300 frames make 7 pieces and add 1307.
        for (std::size_t at = 0; at < frames.size(); at += 200) {
            const std::vector<Bytes> piece(frames.begin() + at, frames.begin() + std::min(at + 200, frames.size()));
            ASSERT_TRUE(consoletest::SendAndWaitShown(*frame->Form1, controller, piece, markers));
            sentFrames += piece.size() + 1; // and the marker
        }
    }

    QString Status() const { return frame->LinkStatus->text(); }

    // The window's messages, each with caption, text and icon, are read from here by the tests.
    platform::MessageCapture capture;
    serialtest::PtyPair pty;
    TempDir dir;
    // Declared before frame, so in reverse-order destruction the frame goes before the session it
    // was built on.
    std::unique_ptr<console::ConsoleSession> session;
    std::unique_ptr<ConsoleFrame> frame;
    std::deque<QString> answers;
    std::vector<std::pair<ConsoleFrame::FileQuestion, QString>> asked;
    // Carried across Send calls and passed to SendAndWaitShown by reference.
    int markers = 0;
    std::size_t sentFrames = 0;
};

TEST_F(RecordingWindow, TheMenusOfferRecordingReplayExportPlotsStatisticsAndAbout)
{
    // Lists a menu's entries as text with '&' mnemonics removed and any shortcut appended after a
    // space; separators are skipped.
    const auto entries = [&](const char* menu) {
        std::vector<std::string> texts;
        for (const QAction* action : frame->findChild<QMenu*>(QString::fromLatin1(menu))->actions())
            if (!action->isSeparator())
                texts.push_back(action->text().remove('&').toStdString() +
                                (action->shortcut().isEmpty() ? "" : " " + action->shortcut().toString().toStdString()));
        return texts;
    };
    EXPECT_EQ(entries("FileMenu"),
              (std::vector<std::string>{"Record Telemetry\u2026 Ctrl+R", "Stop Recording", "Replay Recording\u2026 Ctrl+O",
                                        "Pause Replay Ctrl+P", "Replay Speed", "Stop Replay", "Export CSV\u2026 Ctrl+E",
                                        "Quit Ctrl+Q"}));
    EXPECT_EQ(entries("ViewMenu"), (std::vector<std::string>{"Plots Ctrl+G", "Link Statistics"}));
    EXPECT_EQ(entries("HelpMenu"), (std::vector<std::string>{"About flightdesk"}));
    EXPECT_FALSE(frame->StopRecordingAction->isEnabled());
    EXPECT_FALSE(frame->PauseReplayAction->isEnabled());

    // Plots waits for the plots window.
    EXPECT_FALSE(frame->PlotsAction->isEnabled());
    int plotsShown = 0;
    frame->SetPlotsHook([&] { ++plotsShown; });
    Trigger(frame->PlotsAction);
    EXPECT_EQ(plotsShown, 1);

    Trigger(frame->AboutAction);
    ASSERT_EQ(capture.messages().size(), 1u);
    EXPECT_EQ(capture.messages()[0].caption, "About flightdesk");
    for (const char* part : {"flightdesk", "Built ", "GPL-3.0-or-later"})
        EXPECT_NE(capture.messages()[0].text.find(part), std::string::npos) << capture.messages()[0].text;
}

// The window's controls keep their size and place relative to the central
// area's top-left corner, whatever the bars show.
TEST_F(RecordingWindow, TheSpecifiedWindowIsTheUnchangedCentralAreaInEveryState)
{
    // A form with an empty port list that is never placed in a frame gives the reference geometry
    // of every named control.
    console::ConsoleSession aloneSession{serial::PortDiscovery({}, [] { return std::vector<std::string>{}; })};
    console::TForm1 alone(aloneSession);
    std::map<std::string, QRect> expected;
    for (const QWidget* control : alone.findChildren<QWidget*>())
        if (!control->objectName().isEmpty() && !control->objectName().startsWith(QStringLiteral("qt_")))
            expected[control->objectName().toStdString()] = control->geometry();
    const auto check = [&](const char* state) {
        SCOPED_TRACE(state);
        // One pass of the event loop lets size changes caused by the bars reach the layouts before
        // anything is measured.
        QTest::qWait(1); // let the layouts settle
        EXPECT_EQ(frame->Form1->size(), QSize(712, 447));
        // The form sits right below the menu bar, and the frame's height is exactly menu bar, form
        // and status bar together.
        EXPECT_EQ(frame->Form1->pos(), QPoint(0, frame->menuBar()->height()));
        EXPECT_EQ(frame->width(), 712);
        EXPECT_EQ(frame->height(), frame->menuBar()->height() + 447 + frame->statusBar()->height());
        EXPECT_EQ(frame->windowTitle(), QStringLiteral("Quelbry - NOVALK Assistant --- 2015.03.27"));
        for (const QWidget* control : frame->Form1->findChildren<QWidget*>()) {
            // Children named with "qt_" are Qt's internal parts and have no entry in the
            // reference.
            if (control->objectName().startsWith(QStringLiteral("qt_")))
                continue; // Qt's own parts of a control
            const auto place = expected.find(control->objectName().toStdString());
            if (place != expected.end()) {
                EXPECT_EQ(control->geometry(), place->second) << place->first;
            }
        }
    };
    check("idle");
    // Recording starts before connecting; the label must be wide enough for its full text.
    Trigger(frame->RecordAction, {dir / "layout.nvlog"});
    Connect();
    Send(Flight(26));
    ASSERT_TRUE(frame->RecordingStatus->isVisible());
    EXPECT_TRUE(frame->RecordingStatus->text().startsWith(QStringLiteral("Recording layout.nvlog \u00B7 ")));
    EXPECT_GE(frame->RecordingStatus->width(),
              frame->RecordingStatus->fontMetrics().horizontalAdvance(frame->RecordingStatus->text()));
    check("connected and recording");
    // A long name is shortened rather than widening the window.
    Trigger(frame->StopRecordingAction);
    // With a 150-character name, the label shortens it with an ellipsis but keeps its end and the
    // rest of the status.
    Trigger(frame->RecordAction, {dir / (std::string(150, 'x') + ".nvlog")});
    EXPECT_TRUE(frame->RecordingStatus->text().contains(QStringLiteral("\u2026")) &&
                frame->RecordingStatus->text().contains(QStringLiteral("x.nvlog \u00B7 ")))
        << frame->RecordingStatus->text().toStdString();
    check("recording to a long name");
    // Disconnecting ends the recording, and Replay stays disabled until then.
    QTest::mouseClick(frame->Form1->bsSkinButton2, Qt::LeftButton);
    Trigger(frame->ReplayAction, {dir / "layout.nvlog"});
    ASSERT_EQ(frame->Replay->State(), ReplayState::Playing);
    // Paused, so the layout is checked while the replay controls stay shown.
    frame->Replay->SetPaused(true);
    ASSERT_TRUE(frame->ReplayStopButton->isVisible());
    check("replaying");
}

TEST_F(RecordingWindow, ARecordedStreamReplaysAt10xIntoAFreshWindowAndExportsAsSent)
{
    const auto file = dir / "flight.nvlog";
    // The menu suggests a dated name in the documents folder.
    Trigger(frame->RecordAction, {file});
    ASSERT_EQ(asked.size(), 1u);
    // The suggestion must end in a dated name of eight and six digits with the .nvlog extension,
    // as the regular expression spells out.
    EXPECT_TRUE(asked[0].second.contains(QRegularExpression(QStringLiteral("/novalk-\\d{8}-\\d{6}\\.nvlog$"))))
        << asked[0].second.toStdString();
    ASSERT_TRUE(frame->Recorder->IsRecording());
    EXPECT_FALSE(frame->RecordAction->isEnabled());
    EXPECT_FALSE(frame->ReplayAction->isEnabled()) << "a replay would end the recording";

    Connect();
    Send(Flight(1300));
    // Two status intervals, so the recording label has been refreshed at least once.
    QTest::qWait(2 * ConsoleFrame::StatusIntervalMs);
    EXPECT_TRUE(frame->RecordingStatus->text().startsWith(QStringLiteral("Recording flight.nvlog \u00B7 ")))
        << frame->RecordingStatus->text().toStdString();
    // The display after the last piece, to be compared with the replay.
    const auto live = Shown(*frame->Form1);
    // Disconnect ends the recording.
    QTest::mouseClick(frame->Form1->bsSkinButton2, Qt::LeftButton);
    EXPECT_FALSE(frame->Recorder->IsRecording());
    EXPECT_FALSE(frame->RecordingStatus->isVisible());

    // Begun before the connection, the recording names its port in the events.
    recording::RecordingReader reader(file);
    // The recording began with no port open, so the header's port name is empty and the port
    // appears only in the events.
    EXPECT_EQ(reader.header().portName, "");
    std::vector<std::string> events;
    std::size_t bytes = 0;
    recording::Record record;
    while (reader.Next(record)) {
        if (record.kind == recording::EventKind::Data)
            bytes += record.bytes.size();
        else
            events.push_back(std::string(recording::KindName(record.kind)) + " " +
                             std::string(record.bytes.begin(), record.bytes.end()));
    }
    EXPECT_EQ(bytes, sentFrames * 9);
    EXPECT_EQ(events, (std::vector<std::string>{"connected " + pty.slavePath(), "disconnected " + pty.slavePath()}));

    OpenWindow();
    // A fresh window must differ from the live one, or the equality after the replay would prove
    // nothing.
    ASSERT_NE(Shown(*frame->Form1), live);
    Trigger(frame->ReplayAction, {file});
    frame->ReplaySpeed->setCurrentIndex(frame->ReplaySpeed->findText(QStringLiteral("10\u00D7")));
    // setCurrentIndex alone does not emit activated, which QComboBox sends only for user choices,
    // so the test emits it as a user's pick would.
    emit frame->ReplaySpeed->activated(frame->ReplaySpeed->currentIndex());
    EXPECT_EQ(frame->Replay->Speed(), 10);
    EXPECT_TRUE(Status().startsWith(QStringLiteral("Replaying flight.nvlog 10\u00D7"))) << Status().toStdString();
    EXPECT_FALSE(frame->RecordAction->isEnabled());
    // Waits for the whole file to play; the display must then match what the live window showed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->Replay->State() == ReplayState::Ended; }, Deadline));
    EXPECT_TRUE(Status().startsWith(QStringLiteral("Replay of flight.nvlog ended at"))) << Status().toStdString();
    EXPECT_FALSE(frame->ReplayStopButton->isVisible());
    EXPECT_EQ(Shown(*frame->Form1), live);

    // Two answers, the recording to export and then the CSV path; the last suggestion must already
    // be the CSV beside the recording.
    Trigger(frame->ExportAction, {file, dir / "flight.csv"});
    EXPECT_EQ(asked.back().second.toStdString(), (dir / "flight.csv").string()) << "the CSV beside the recording";
    // Export goes on until Exporting() turns false, and it must raise no message.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame->Exporting(); }, Deadline));
    EXPECT_TRUE(capture.texts().empty()) << ::testing::PrintToString(capture.texts());
    std::ifstream csv(dir / "flight.csv");
    std::size_t lines = 0;
    for (std::string line; std::getline(csv, line);)
        ++lines;
    // One line per sent frame, markers included, plus one more.
    EXPECT_EQ(lines, sentFrames + 1);
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(),
              "Exported " + std::to_string(sentFrames) + " frames to " + (dir / "flight.csv").string());
}

TEST_F(RecordingWindow, PauseSpeedAndStopFromTheStatusBarAndTheMenu)
{
    const auto file = dir / "long.nvlog";
    recordingtest::RecordingBytes recording;
    const auto frames = Flight(13);
    // 6000 records 10'000 µs apart make 60 s of replay, far longer than the test, so the replay is
    // still running at every check.
    for (int i = 0; i < 6000; ++i) // a minute, a read every 10 ms
        recording.data(std::uint64_t(i) * 10'000, frames[std::size_t(i) % frames.size()]);
    recordingtest::WriteFile(file, recording.bytes);
    Trigger(frame->ReplayAction, {file});
    // Waits until the replay has passed 100 ms, so the pause interrupts a replay that is running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->Replay->PositionUs() > 100'000; }, Deadline));

    QTest::mouseClick(frame->ReplayPauseButton, Qt::LeftButton);
    EXPECT_EQ(frame->Replay->State(), ReplayState::Paused);
    EXPECT_TRUE(frame->PauseReplayAction->isChecked());
    EXPECT_EQ(frame->ReplayPauseButton->text(), QStringLiteral("Resume"));
    EXPECT_TRUE(Status().contains(QStringLiteral("paused at"))) << Status().toStdString();
    const auto position = frame->Replay->PositionUs();
    // 300 ms later the position must not have moved.
    QTest::qWait(300);
    EXPECT_EQ(frame->Replay->PositionUs(), position);
    Trigger(frame->PauseReplayAction);
    EXPECT_EQ(frame->Replay->State(), ReplayState::Playing);

    // A choice from the speed menu must also show in the status bar's combo box.
    for (QAction* speed : frame->ReplaySpeedMenu->actions())
        if (speed->text() == QStringLiteral("4\u00D7"))
            Trigger(speed);
    EXPECT_EQ(frame->Replay->Speed(), 4);
    EXPECT_EQ(frame->ReplaySpeed->currentText(), QStringLiteral("4\u00D7"));

    // Stop in the status bar ends the replay and returns the link to Idle.
    QTest::mouseClick(frame->ReplayStopButton, Qt::LeftButton);
    EXPECT_EQ(frame->Replay->State(), ReplayState::Ended);
    EXPECT_EQ(frame->Form1->Link->State(), console::LinkState::Idle);
    EXPECT_FALSE(frame->StopReplayAction->isEnabled());
    EXPECT_TRUE(Status().startsWith(QStringLiteral("Replay of long.nvlog ended at"))) << Status().toStdString();
}

TEST_F(RecordingWindow, CommandsAreRefusedDuringAReplayAndNothingChanges)
{
    const auto file = dir / "refuse.nvlog";
    // One frame at 0 and a one-byte record at 60 s keep the replay running through the whole test.
    recordingtest::WriteFile(file, recordingtest::RecordingBytes().data(0, Flight(1)[0]).data(60'000'000, {0}).bytes);
    Trigger(frame->ReplayAction, {file});
    ASSERT_EQ(frame->Form1->Link->State(), console::LinkState::Replaying);
    const auto before = Shown(*frame->Form1);
    // Read before the clicks, to show that no button wrote into the fields.
    const std::string gyroToSend = frame->Form1->bsSkinEdit23->Text();
    // Each of these buttons must raise exactly one message saying nothing is sent, and leave the
    // display as it was.
    for (platform::TButton* button : {frame->Form1->bsSkinButton7, frame->Form1->bsSkinButton9, frame->Form1->bsSkinButton15}) {
        capture.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_EQ(capture.texts().size(), 1u) << button->objectName().toStdString();
        EXPECT_NE(capture.texts()[0].find("nothing is sent to a controller"), std::string::npos) << capture.texts()[0];
    }
    EXPECT_EQ(frame->Form1->bsSkinEdit23->Text(), gyroToSend) << "Default All Setting changed a field";
    EXPECT_EQ(Shown(*frame->Form1), before);

    // Connecting ends the replay, and commands go out again.
    Connect();
    EXPECT_EQ(frame->Replay->State(), ReplayState::Ended);
    capture.clear();
    QTest::mouseClick(frame->Form1->bsSkinButton9, Qt::LeftButton);
    EXPECT_TRUE(capture.texts().empty());
    EXPECT_EQ(pty.readMaster(4).size(), 4u) << "the calibration frame went out";
}

TEST_F(RecordingWindow, AFileThatIsNoRecordingIsRefusedWithItsReason)
{
    const auto file = dir / "notes.txt";
    // Five bytes of text, far shorter than a header.
    recordingtest::WriteFile(file, {'h', 'e', 'l', 'l', 'o'});
    Trigger(frame->ReplayAction, {file});
    ASSERT_EQ(capture.messages().size(), 1u);
    EXPECT_EQ(capture.messages()[0].icon, platform::MessageIcon::Error);
    EXPECT_NE(capture.texts()[0].find("is not a flightdesk recording"), std::string::npos) << capture.texts()[0];
    // The refused file leaves no replay, an idle link and the plain status text.
    EXPECT_EQ(frame->Replay->State(), ReplayState::None);
    EXPECT_EQ(frame->Form1->Link->State(), console::LinkState::Idle);
    EXPECT_EQ(Status(), QStringLiteral("Not connected"));
}

TEST_F(RecordingWindow, ASilentPortGetsAHintAfterThreeSecondsThatGoesWithTheFirstFrame)
{
    Connect();
    const QString connected = Status();
    EXPECT_TRUE(connected.startsWith(QStringLiteral("Connected to "))) << connected.toStdString();
    // Waits for the status to change on its own while nothing is sent.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Status() != connected; }, Deadline));
    EXPECT_EQ(Status(), ConsoleFrame::SilenceText(*frame->Form1->Link));
    EXPECT_TRUE(Status().startsWith(QStringLiteral("No telemetry from ")));
    EXPECT_TRUE(Status().endsWith(QStringLiteral(" for 3 s: is the controller powered, and is this its port?")));
    // 13 frames, one of each type, bring the connected status back and move the frame rate off
    // zero.
    Send(Flight(13));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Status() == connected; }, Deadline));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return frame->FrameRate->text() != QStringLiteral("0 frames/s"); }, Deadline));
}

TEST_F(RecordingWindow, AFullDiskStopsTheRecordingWithAMessageAndTheLinkGoesOn)
{
    const auto file = dir / "full.nvlog";
    // Limits the files this process writes to 3000 bytes while limit lives, so the recording soon
    // reaches the limit, as it would on a full disk.
    FileSizeLimit limit(3000);
    Trigger(frame->RecordAction, {file});
    Connect();
    // Sends 100 more frames each time the condition is polled, until the window raises a message.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            Send(Flight(100));
            return !capture.texts().empty();
        },
        Deadline));
    EXPECT_NE(capture.texts()[0].find("Recording stopped"), std::string::npos) << capture.texts()[0];
    EXPECT_FALSE(frame->Recorder->IsRecording());
    EXPECT_FALSE(frame->RecordingStatus->isVisible());
    EXPECT_TRUE(frame->RecordAction->isEnabled());
    EXPECT_TRUE(frame->Form1->Comm1->PortOpen()) << "the link goes on";
    // What was written before the limit still reads as a recording with at least one record.
    recording::RecordingReader reader(file);
    recording::Record record;
    std::size_t records = 0;
    while (reader.Next(record))
        ++records;
    EXPECT_GT(records, 0u);
}

TEST_F(RecordingWindow, LinkStatisticsShowTheLinkWhileOpen)
{
    Trigger(frame->StatisticsAction);
    ASSERT_NE(frame->Statistics, nullptr);
    ASSERT_TRUE(frame->Statistics->isVisible());
    EXPECT_FALSE(frame->Statistics->isModal());
    Connect();
    // Three bytes that form no frame, which the window must count as discarded.
    Bytes noise{0x01, 0x02, 0x03};
    pty.writeMaster(noise);
    Send(Flight(260));
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->Statistics->Discarded->text() == QStringLiteral("3"); }, Deadline));
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->Statistics->TypeRates[0]->text() != QStringLiteral("0.0 /s"); },
                                Deadline));
    EXPECT_EQ(frame->Statistics->LinkLosses->text(), QStringLiteral("0"));
    EXPECT_TRUE(frame->Statistics->SinceLastFrame->text().endsWith(QStringLiteral(" s")));
    // After closing, the same noise plus more frames must leave the shown counter unchanged over
    // three refresh intervals.
    frame->Statistics->close();
    const QString shown = frame->Statistics->Discarded->text();
    pty.writeMaster(noise);
    Send(Flight(13));
    QTest::qWait(3 * console::LinkStatisticsWindow::RefreshIntervalMs);
    EXPECT_EQ(frame->Statistics->Discarded->text(), shown) << "a closed window is not refreshed";
}

// A controller behind a fixed path (a link, as the simulator makes) that can be
// unplugged and plugged back in.
class ReplugRecording : public RecordingWindow {
protected:
    // The link must exist before the base SetUp, because OpenWindow lists PortPath() when it
    // builds the session.
    void SetUp() override
    {
        link = (dir / "controller").string();
        Replug();
        RecordingWindow::SetUp();
    }
    std::string PortPath() const override { return link; }
    // Each call makes a new pty and points the fixed path at its slave end; the old link is
    // removed first so create_symlink can succeed.
    void Replug()
    {
        controller = std::make_unique<serialtest::PtyPair>();
        std::filesystem::remove(link);
        std::filesystem::create_symlink(controller->slavePath(), link);
    }

    std::string link;
    std::unique_ptr<serialtest::PtyPair> controller;
};

TEST_F(ReplugRecording, ALinkLossAndReconnectAreMarkedAndTheRecordingGoesOn)
{
    const auto file = dir / "replug.nvlog";
    // Connected before recording, so the header carries the port's path.
    Connect();
    Trigger(frame->RecordAction, {file});
    Send(*controller, Flight(13));
    // Destroying the pty pair acts as the unplug; the recording must go on through the lost link.
    controller.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->Form1->Link->State() == console::LinkState::Lost; }, Deadline));
    EXPECT_TRUE(frame->Recorder->IsRecording());
    Replug();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return frame->Form1->Link->State() == console::LinkState::Connected; }, Deadline));
    Send(*controller, Flight(13, 1.0));
    Trigger(frame->StopRecordingAction);
    EXPECT_FALSE(frame->Recorder->IsRecording());
    EXPECT_TRUE(frame->Form1->Comm1->PortOpen()) << "Stop Recording leaves the port connected";

    recording::RecordingReader reader(file);
    EXPECT_EQ(reader.header().portName, link) << "begun while connected, the header names the port";
    std::vector<std::string> kinds;
    recording::Record record;
    // Consecutive records of one kind collapse into a single entry, so the many data records
    // appear as one "data" on each side of the loss.
    while (reader.Next(record))
        if (kinds.empty() || kinds.back() != recording::KindName(record.kind))
            kinds.push_back(recording::KindName(record.kind));
    EXPECT_EQ(kinds, (std::vector<std::string>{"data", "link lost", "reconnected", "data"}));
}

} // namespace
