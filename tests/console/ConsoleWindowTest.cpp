// The window before any telemetry, the port list, Connect/Disconnect and the
// error report, on the real window.
#include "ConsoleWindowFixture.h"

#include <QAbstractItemView>

#include "AirframeTiles.h"
#include "Application.h"

#include <QFile>
#include <QImage>

namespace consoletest {
namespace {

// Reads one pixel of the picture a TImage holds, so the attitude checks below can compare regions
// by colour. The point must lie inside the picture, since pixelColor gives an invalid colour
// outside it.
QColor PixelOf(const platform::TImage* image, int x, int y) { return image->Picture().pixelColor(x, y); }

// StartWindow gets an empty list, so no named port is added to the port list. The title, size and
// position are exact values.
TEST_F(ConsoleWindow, FrameIsAFixedDialogAtItsPlaceWithItsCaption)
{
    StartWindow({});
    EXPECT_EQ(form->windowTitle(), "Quelbry - NOVALK Assistant --- 2015.03.27");
    EXPECT_EQ(form->size(), QSize(712, 447));
    // Equal minimum and maximum sizes are what keep the user from resizing the frame.
    EXPECT_EQ(form->minimumSize(), form->maximumSize()) << "not resizable";
    EXPECT_EQ(form->pos(), QPoint(316, 139));
    // The caption offers minimize but not maximize, which matches a fixed size.
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
}

// One row of the table below: the object name the window is searched for, the title it must show,
// and its geometry in its parent's coordinates.
struct GroupCase {
    const char* name;
    const char* caption;
    QRect geometry;
};

// gtest prints a parameter through this overload, so a failing case shows the box's name rather
// than the struct's bytes.
void PrintTo(const GroupCase& c, std::ostream* os) { *os << c.name; }

class GroupBoxes : public ConsoleWindow, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(GroupBoxes, StandAtTheirPlaces)
{
    StartWindow({});
    // Find gives nullptr when no child has that name; the ASSERT stops the test before that
    // pointer is used.
    const auto* box = Find<platform::TGroupBox>(GetParam().name);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title(), GetParam().caption);
    EXPECT_EQ(box->geometry(), GetParam().geometry);
}

// Neighbouring boxes overlap by one column. For example, ComPort spans x 8 to 112 (8 + 105 − 1)
// and Attitude starts at 112.
INSTANTIATE_TEST_SUITE_P(
    Window, GroupBoxes,
    ::testing::Values(GroupCase{"bsSkinGroupBox1", "ComPort", {8, 8, 105, 129}},
                      GroupCase{"bsSkinGroupBox3", "Attitude", {112, 8, 105, 129}},
                      GroupCase{"bsSkinGroupBox6", "Heading", {216, 8, 105, 129}},
                      GroupCase{"bsSkinGroupBox7", "Parameter Adjust", {320, 8, 297, 129}},
                      GroupCase{"bsSkinGroupBox4", "Limit (meter)", {616, 8, 89, 169}},
                      GroupCase{"bsSkinGroupBox2", "Sensor Data", {8, 136, 609, 105}},
                      GroupCase{"bsSkinGroupBox9", "Armed Speed", {616, 176, 89, 105}},
                      GroupCase{"bsSkinGroupBox8", "Flight Mode", {8, 240, 153, 201}},
                      GroupCase{"bsSkinGroupBox5", "Remote Controller Signal", {160, 240, 457, 201}},
                      GroupCase{"bsSkinGroupBox10", "Motor Out", {615, 280, 89, 161}}));

TEST_F(ConsoleWindow, BeforeAnyTelemetryShowsTheStartValues)
{
    // The named port "/tmp/ttyV0" is put ahead of the system's ports in the list.
    StartWindow({"/tmp/ttyV0"});

    // Level attitude: sky in the upper half, ground in the lower half.
    const platform::TImage* attitude = form->Image1;
    // With no attitude received, the instrument is level. One column differs between y 30 and y
    // 75, while each of those rows matches at x 30 and x 75.
    EXPECT_NE(PixelOf(attitude, 52, 30), PixelOf(attitude, 52, 75));
    EXPECT_EQ(PixelOf(attitude, 30, 30), PixelOf(attitude, 75, 30)) << "the horizon is level";
    EXPECT_EQ(PixelOf(attitude, 30, 75), PixelOf(attitude, 75, 75));

    // The "+4" tile although the list shows "X4".
    EXPECT_EQ(form->Image4->Picture(), form->Image3->Picture().copy(0, 0, 137, 137).convertToFormat(
                                           form->Image4->Picture().format()));
    // The drop-down shows its initial text with no item selected, as the adapters allow.
    EXPECT_EQ(form->bsSkinComboBox2->Text(), "X4");
    EXPECT_EQ(form->bsSkinComboBox2->ItemIndex(), -1);
    // 1096 = 8 × 137, so Image3 is a strip of eight square tiles. Image4 holds the first of them.
    EXPECT_EQ(form->Image3->Picture().size(), QSize(1096, 137));
    // Only Image4 is seen where both lie.
    const QImage seen = form->bsSkinGroupBox8->grab(QRect(8, 24, 137, 137)).toImage();
    EXPECT_EQ(seen.convertToFormat(QImage::Format_RGB32),
              form->Image4->Picture().convertToFormat(QImage::Format_RGB32));

    // Each current-value field starts at "0", read-only, in the current-value colour.
    for (const char* name : {"bsSkinEdit1", "bsSkinEdit2", "bsSkinEdit3", "bsSkinEdit4", "bsSkinEdit5",
                             "bsSkinEdit6", "bsSkinEdit29", "bsSkinEdit32", "bsSkinEdit33", "bsSkinEdit13",
                             "bsSkinEdit17", "bsSkinEdit28", "bsSkinEdit26", "bsSkinEdit27", "bsSkinEdit30",
                             "bsSkinEdit31", "bsSkinEdit37", "bsSkinEdit36", "bsSkinEdit18", "bsSkinEdit24",
                             "bsSkinEdit25"}) {
        EXPECT_EQ(Edit(name)->Text(), "0") << name;
        EXPECT_TRUE(Edit(name)->isReadOnly()) << name;
        // Colours keep red in the low byte, so 0x000080 is red 128 with no green or blue.
        EXPECT_EQ(Edit(name)->FontColor(), 0x000080u) << name << " is a current value: maroon";
    }
    // The two channel boxes start at different values. Each of their gauges starts at the same
    // value as its box, not at its range's low end.
    EXPECT_EQ(form->bsSkinEdit10->Text(), "1500");
    EXPECT_EQ(form->bsSkinEdit12->Text(), "1000");
    EXPECT_EQ(form->bsSkinGauge1->Progress(), 1500);
    EXPECT_EQ(form->bsSkinGauge3->Progress(), 1000);
    EXPECT_EQ(form->bsSkinSlider5->Position(), 1000);
    EXPECT_EQ(form->bsSkinSlider4->Position(), 40) << "slider and value text start independently";
    // This box is one the user types in, so it is not read-only, unlike the telemetry fields.
    EXPECT_EQ(form->bsSkinEdit23->Text(), "16");
    EXPECT_FALSE(form->bsSkinEdit23->isReadOnly());
    EXPECT_TRUE(form->bsSkinEdit8->isReadOnly());
    EXPECT_EQ(form->bsSkinComboBox3->Text(), "PWM");
    EXPECT_EQ(form->bsSkinComboBox4->Text(), "High");
    // A caption's colour 0 is black. These fields are only coloured once a channel frame arrives.
    for (const char* caption : {"bsSkinEdit35", "bsSkinEdit38", "bsSkinEdit39", "bsSkinEdit40", "bsSkinEdit41",
                                "bsSkinEdit42"})
        EXPECT_EQ(Edit(caption)->FontColor(), 0u) << caption << ": no mode is red before a channel frame";

    // The named port comes first, followed by the ports the fixture's system lister reports, shown
    // without their /dev/ prefix.
    EXPECT_EQ(form->bsSkinComboBox1->Items(),
              (std::vector<std::string>{"/tmp/ttyV0", "ttyUSB0", "ttyACM0"}));
    EXPECT_EQ(form->bsSkinComboBox1->ItemIndex(), 0);
    EXPECT_EQ(form->bsSkinButton2->Caption(), "Connect");
    EXPECT_EQ(form->bsSkinButton2->toolTip(), "Connect to Flight Controller");
    // Nothing is connected or open yet, and no message box has been raised.
    EXPECT_EQ(session->PortConnected, 0);
    EXPECT_EQ(session->FrameBuffer.size(), 4u);
    EXPECT_FALSE(form->Comm1->PortOpen());
    EXPECT_TRUE(capture.texts().empty());
}

// Each click on bsSkinButton1 builds the list afresh rather than appending to it, and it drops the
// user's selection.
TEST_F(ConsoleWindow, RefreshTwiceListsEachPortOnceWithTheFirstSelected)
{
    StartWindow({"/tmp/ttyV0"});
    // A choice other than the first is made beforehand, so the test can see the refresh undo it.
    form->bsSkinComboBox1->SetItemIndex(2);
    Click("bsSkinButton1");
    Click("bsSkinButton1");
    EXPECT_EQ(form->bsSkinComboBox1->Items(),
              (std::vector<std::string>{"/tmp/ttyV0", "ttyUSB0", "ttyACM0"}));
    EXPECT_EQ(form->bsSkinComboBox1->Text(), "/tmp/ttyV0");
}

// Moving the focus away from the window and back must neither rebuild the list nor move the
// selection.
TEST_F(ConsoleWindow, LaterActivationKeepsTheListAndTheUsersChoice)
{
    StartWindow({"/tmp/ttyV0"});
    form->bsSkinComboBox1->SetItemIndex(1);

    // A second top-level window takes activation, so the form really loses it and regains it.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // Lets any handler queued by the activation run before the list is checked.
    QCoreApplication::processEvents();

    EXPECT_EQ(form->bsSkinComboBox1->Count(), 3);
    EXPECT_EQ(form->bsSkinComboBox1->Text(), "ttyUSB0");
}

// Builds the session and form by hand instead of calling StartWindow. This shows that show()
// alone, without activation, fills the list.
TEST_F(ConsoleWindow, FirstShowingListsThePortsAndALaterActivationKeepsThem)
{
    session = std::make_unique<console::ConsoleSession>(
        serial::PortDiscovery({"/tmp/ttyV0"}, [] { return SystemPortsForTests(); }));
    form = std::make_unique<console::TForm1>(*session);
    // No window manager: shown, and not activated (the event loop has not run).
    form->show();
    EXPECT_EQ(form->bsSkinComboBox1->Items(),
              (std::vector<std::string>{"/tmp/ttyV0", "ttyUSB0", "ttyACM0"}));
    EXPECT_EQ(form->bsSkinComboBox1->Text(), "/tmp/ttyV0");

    // A choice made after the first showing must survive the activation that follows.
    form->bsSkinComboBox1->SetItemIndex(2);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QCoreApplication::processEvents();
    EXPECT_EQ(form->bsSkinComboBox1->Count(), 3);
    EXPECT_EQ(form->bsSkinComboBox1->Text(), "ttyACM0");
}

TEST_F(ConsoleWindow, ThePortListShowsAdaptersWholeInItsOpenListWhileTheBoxKeepsItsSize)
{
    serial::PortInfo adapter = serial::PortInfo::OfPath("/dev/ttyUSB0");
    adapter.description = "FT232R USB UART";
    adapter.serialNumber = "A50285BI";
    // No named port is given. The enumerator returns PortInfo records with details rather than
    // bare paths.
    session = std::make_unique<console::ConsoleSession>(serial::PortDiscovery(
        {}, serial::PortDiscovery::InfoEnumerator([adapter] { return std::vector<serial::PortInfo>{adapter}; })));
    form = std::make_unique<console::TForm1>(*session);
    form->show();
    platform::TComboBox* ports = form->bsSkinComboBox1;
    ASSERT_EQ(ports->Count(), 1);
    EXPECT_EQ(ports->Text(), "ttyUSB0");
    EXPECT_EQ(ports->geometry(), QRect(8, 68, 89, 21)) << "the closed box keeps its place and size";
    EXPECT_TRUE(ports->toolTip().contains(QStringLiteral("A50285BI")));
    // The open list's entry is the short name, two spaces, an em dash, two spaces, then the
    // adapter's detail text.
    const QString whole = QStringLiteral("ttyUSB0  \u2014  FT232R USB UART, serial A50285BI");
    // Only the drop-down view is widened to fit that entry; the closed box keeps the geometry
    // checked above.
    EXPECT_GE(ports->view()->minimumWidth(), ports->view()->fontMetrics().horizontalAdvance(whole))
        << "the open list is wide enough for the whole entry";
}

TEST_F(ConsoleWindow, WhileNoPortIsOpenTheListFollowsAdaptersByItself)
{
    // The vector is shared through a shared_ptr, so the lister's copy of the lambda sees every
    // later change the test makes to it.
    auto system = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"/dev/ttyUSB0"});
    session = std::make_unique<console::ConsoleSession>(serial::PortDiscovery({}, [system] { return *system; }));
    form = std::make_unique<console::TForm1>(*session);
    form->show();
    ASSERT_EQ(form->bsSkinComboBox1->Items(), std::vector<std::string>{"ttyUSB0"});
    system->insert(system->begin(), "/dev/ttyACM0");
    // No click is made: the list must pick up the new adapter within 10 s on its own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->bsSkinComboBox1->Count() == 2; }, 10000));
    // The order follows the system's order, so ttyACM0, inserted at the front, comes first.
    EXPECT_EQ(form->bsSkinComboBox1->Items(), (std::vector<std::string>{"ttyACM0", "ttyUSB0"}));
    // The selection follows the port, not its index: ttyUSB0 moved from index 0 to index 1 and
    // stays chosen.
    EXPECT_EQ(form->bsSkinComboBox1->Text(), "ttyUSB0") << "the choice stays";
    system->clear();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->bsSkinComboBox1->Count() == 0; }, 10000));
    // An emptied list leaves no text in the box.
    EXPECT_EQ(form->bsSkinComboBox1->Text(), "");
}

TEST_F(ConsoleWindow, ConnectWithAnEmptyListDoesNothing)
{
    // Neither named nor system ports exist, so the list is empty and Connect has no port to open.
    session = std::make_unique<console::ConsoleSession>(serial::PortDiscovery({}, [] {
        return std::vector<std::string>{};
    }));
    form = std::make_unique<console::TForm1>(*session);
    form->show();
    Click("bsSkinButton2");
    EXPECT_EQ(form->bsSkinButton2->Caption(), "Connect");
    EXPECT_EQ(session->PortConnected, 0);
    EXPECT_TRUE(capture.texts().empty());
}

TEST_F(ConsoleWindow, AFailedOpenIsReportedAndLeavesTheWindowDisconnected)
{
    // A path that is expected not to exist, so opening it fails.
    StartWindow({"/tmp/flightdesk-test-no-such-port"});
    Click("bsSkinButton2");
    ASSERT_EQ(capture.texts().size(), 1u);
    // An rfind starting at position 0 returns 0 only if the text begins with the given prefix.
    EXPECT_EQ(capture.texts()[0].rfind("Error opening serial port", 0), 0u) << capture.texts()[0];
    EXPECT_EQ(form->bsSkinButton2->Caption(), "Connect") << "no port is open, so none is shown as connected";
    EXPECT_EQ(session->PortConnected, 0);
    EXPECT_FALSE(form->Comm1->PortOpen());
    // A failed first open leaves the link Idle. Nothing is awaited.
    EXPECT_EQ(form->Link->State(), console::LinkState::Idle);
}

TEST_F(ConnectedConsole, ConnectOpensTheChosenDeviceAndDisconnectClosesIt)
{
    EXPECT_EQ(session->PortConnected, 1);
    // The connected port runs at 115200 baud.
    EXPECT_EQ(form->Comm1->BaudRate(), 115200);
    // The same button disconnects once a port is connected.
    Click("bsSkinButton2");
    EXPECT_EQ(form->bsSkinButton2->Caption(), "Connect");
    EXPECT_EQ(session->PortConnected, 0);
    EXPECT_FALSE(form->Comm1->PortOpen());
    // gtest builds the streamed message only when the check fails, so [0] is read only when some
    // text was captured.
    EXPECT_TRUE(capture.texts().empty()) << capture.texts()[0];
}

TEST_F(ConsoleWindow, AnErrorInAHandlerIsReportedWithAFullStopAndTheWindowGoesOn)
{
    StartWindow({});
    // With the application title cleared, the report's caption is expected to be empty as well.
    platform::SetApplicationTitle("");
    // A channel box holding something that is not a number: its change handler
    // fails, the report shows why, and the gauge keeps its value.
    form->bsSkinEdit10->setText(QStringLiteral("15x0"));
    ASSERT_EQ(capture.messages().size(), 1u);
    // The report adds a full stop to the error's text.
    EXPECT_EQ(capture.messages()[0].text, "'15x0' is not a valid integer value.");
    EXPECT_EQ(capture.messages()[0].caption, "");
    EXPECT_EQ(capture.messages()[0].icon, platform::MessageIcon::Error);
    // The failed handler leaves the gauge at its start value of 1500.
    EXPECT_EQ(form->bsSkinGauge1->Progress(), 1500);
}

} // namespace
} // namespace consoletest
