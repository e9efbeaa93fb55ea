/*
 * Builds telemetry frames for the console tests and runs the fixtures that start the real window
 * on a fixed port list. The window is connected either to a pseudo-terminal or to a link that can
 * be repointed, and the port is closed before the window goes. SendAndWaitShown writes frames
 * followed by a marker frame and waits until the marker shows in the window.
 */
#include "ConsoleWindowFixture.h"

#include "LocaleNumbers.h"
#include "WidgetsLook.h"

#include <QApplication>
#include <QFile>

namespace consoletest {

Bytes WordsFrame(std::uint8_t type, std::uint16_t w0, std::uint16_t w1, std::uint16_t w2)
{
    protocol::TelemetryFrame frame = protocol::TelemetryFrame::OfType(type);
    frame.setWord(0, w0);
    frame.setWord(1, w1);
    frame.setWord(2, w2);
    return Bytes(frame.bytes.begin(), frame.bytes.end());
}

Bytes PayloadFrame(std::uint8_t type, std::array<std::uint8_t, 6> payload)
{
    protocol::TelemetryFrame frame = protocol::TelemetryFrame::OfType(type);
    for (std::size_t i = 0; i < payload.size(); ++i)
        frame.setPayload(i, payload[i]);
    return Bytes(frame.bytes.begin(), frame.bytes.end());
}

const std::vector<std::string>& SystemPortsForTests()
{
    static const std::vector<std::string> ports{"/dev/ttyUSB0", "/dev/ttyACM0"};
    return ports;
}

void ConsoleWindow::StartWindow(const std::vector<std::string>& namedPorts)
{
    platform::ApplyLook(*qApp);
    // The session is made before the form, which is given it.
    session = std::make_unique<console::ConsoleSession>(
        serial::PortDiscovery(namedPorts, [] { return SystemPortsForTests(); }));
    form = std::make_unique<console::TForm1>(*session);
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // The activation event is delivered through the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->bsSkinComboBox1->Count() > 0; }, 10000));
}

void ConsoleWindow::TearDown()
{
    // The port is closed before the form is destroyed.
    if (form && form->Comm1->PortOpen())
        form->Comm1->SetPortOpen(false);
    form.reset();
}

void ConnectedConsole::SetUp()
{
    StartWindow({pty.slavePath()});
    ASSERT_EQ(form->bsSkinComboBox1->Text(), pty.slavePath());
    // bsSkinButton2 connects; its caption turning to Disconnect shows the port opened, and a
    // failure prints the captured message texts.
    Click("bsSkinButton2");
    ASSERT_EQ(form->bsSkinButton2->Caption(), "Disconnect");
    ASSERT_TRUE(form->Comm1->PortOpen()) << ::testing::PrintToString(capture.texts());
}

bool SendAndWaitShown(console::TForm1& form, serialtest::PtyPair& pty, const std::vector<Bytes>& frames,
                      int& markers)
{
    Bytes stream;
    for (const Bytes& frame : frames)
        stream.insert(stream.end(), frame.begin(), frame.end());
    // The marker: a position frame whose HAC no test uses (latitude -90,
    // longitude 120).
    const std::uint16_t marker = static_cast<std::uint16_t>(60000 + ++markers);
    const Bytes markerFrame = WordsFrame(0xA7, 0, 30000, marker);
    stream.insert(stream.end(), markerFrame.begin(), markerFrame.end());
    pty.writeMaster(stream);
    // Formatted as the window formats integers, so the text comparison matches.
    const std::string shown = platform::FormatInteger(marker);
    return QTest::qWaitFor([&] { return form.bsSkinEdit30->Text() == shown; }, 10000);
}

void ReplugConsole::SetUp()
{
    ASSERT_TRUE(folder_.isValid());
    linkPath_ = folder_.filePath(QStringLiteral("controller")).toStdString();
    // The link must exist before StartWindow lists it as a named port.
    Replug();
    StartWindow({linkPath_});
    Click("bsSkinButton2");
    ASSERT_EQ(form->bsSkinButton2->Caption(), "Disconnect") << ::testing::PrintToString(capture.texts());
}

void ReplugConsole::Replug()
{
    // Replacing controller_ destroys the previous pair, if any, closing its end.
    controller_ = std::make_unique<serialtest::PtyPair>();
    // QFile::link does not overwrite an existing file, so the old link is removed first.
    QFile::remove(QString::fromStdString(linkPath_));
    ASSERT_TRUE(QFile::link(QString::fromStdString(controller_->slavePath()), QString::fromStdString(linkPath_)));
}

} // namespace consoletest
