// What each Save and calibration button puts on the wire, read at the
// controller's end of a real pseudo-terminal; what a text that is not a number
// does; and that nothing leaves while the window is disconnected.
#include "SettingsOnPty.h"

#include <QElapsedTimer>

namespace settingstest {
namespace {

// One click's case: an optional action on the form, the button clicked by object name, the bytes
// the controller's end must read, and edit texts to check afterwards.
struct WireCase {
    const char* name;
    Action action; // what the user does before the click; empty: nothing
    const char* button;
    // An empty list means the click must write nothing at all before StopCalibrationFrame.
    Bytes expected;
    std::vector<std::pair<const char*, std::string>> texts = {}; // what edits show afterwards
};

// gtest prints a parameter through this overload, so a failing case is shown by its name instead
// of a dump of its bytes and lambdas.
void PrintTo(const WireCase& c, std::ostream* os) { *os << c.name; }

class SaveButtons : public SettingsOnPty, public ::testing::WithParamInterface<WireCase> {};

// Each expected frame is four bytes: a lead byte (0x55 or 0x66), the value's low byte, its high
// byte, and a last byte that differs per button. Typing -5 in the gyro edit gives 0xFFFB, sent as
// 0xFB 0xFF. Typing 70000 keeps 70000 − 65536 = 4464 = 0x1170, sent as 0x70 0x11.
TEST_P(SaveButtons, PutTheirFrameOnTheWire)
{
    const WireCase& c = GetParam();
    // Cases written with {} leave the action empty, and the button is clicked on the window as it
    // started.
    if (c.action)
        c.action(*form);
    Click(c.button);
    // The bytes read at the controller's end must be exactly the expected frame followed by
    // StopCalibrationFrame, so a missing, changed or extra byte from the click fails here.
    EXPECT_EQ(WrittenUpToMarker(c.expected.size()), Then(c.expected, StopCalibrationFrame));
    for (const auto& [edit, text] : c.texts)
        EXPECT_EQ(Edit(edit)->Text(), text) << edit;
    // capture collects the texts of messages the form shows, and a Save of a valid text shows
    // none.
    EXPECT_TRUE(capture.texts().empty()) << ::testing::PrintToString(capture.texts());
}

// Gauges go out scaled from the edit's text. Aux slider 68 shows "6.8" and sends 68 (0x44). Alt
// slider 20 shows "20" and sends 2000 (0x07D0). Low-voltage slider 250 shows "25" and sends 250
// (0xFA). Limits are clamped before the 16-bit cut, so a range of 70000 goes out as 5000 (0x1388),
// not 4464. The IMU case ends in 0xAA like range limit, and its lead byte 0x55 instead of 0x66
// tells the two apart.
INSTANTIATE_TEST_SUITE_P(
    Settings, SaveButtons,
    ::testing::Values(
        // Parameter columns: the value edit's text counts, never the slider.
        WireCase{"GyroUntouchedSendsItsTextNotTheSlider", {}, "bsSkinButton7", {0x55, 0x10, 0x00, 0xAC}},
        WireCase{"GyroTypedFractionIsTruncated", Type("bsSkinEdit23", "16.7"), "bsSkinButton7",
                 {0x55, 0x10, 0x00, 0xAC}},
        WireCase{"GyroTypedNegativeInTwosComplement", Type("bsSkinEdit23", "-5"), "bsSkinButton7",
                 {0x55, 0xFB, 0xFF, 0xAC}},
        WireCase{"GyroTypedBeyondSixteenBitsKeepsTheLowBits", Type("bsSkinEdit23", "70000"), "bsSkinButton7",
                 {0x55, 0x70, 0x11, 0xAC}},
        WireCase{"GyroTypedBeyondTheSliderIsSentAsTyped", Type("bsSkinEdit23", " 1e2 "), "bsSkinButton7",
                 {0x55, 0x64, 0x00, 0xAC}, {{"bsSkinEdit23", " 1e2 "}}},
        WireCase{"AuxUntouched", {}, "bsSkinButton3", {0x55, 0x44, 0x00, 0xAB}},
        WireCase{"AuxSliderAt68", Slide("bsSkinSlider1", {68}), "bsSkinButton3", {0x55, 0x44, 0x00, 0xAB},
                 {{"bsSkinEdit8", "6.8"}}},
        WireCase{"AuxSliderBackTo60IsWhole", Slide("bsSkinSlider1", {70, 60}), "bsSkinButton3",
                 {0x55, 0x3C, 0x00, 0xAB}, {{"bsSkinEdit8", "6"}}},
        WireCase{"AltUntouched", {}, "bsSkinButton4", {0x55, 0xB0, 0x04, 0xAD}},
        WireCase{"AltSliderAtItsMaximum", Slide("bsSkinSlider2", {20}), "bsSkinButton4", {0x55, 0xD0, 0x07, 0xAD},
                 {{"bsSkinEdit14", "20"}}},
        WireCase{"LowVoltageUntouched", {}, "bsSkinButton5", {0x55, 0x6C, 0x00, 0xAE}},
        WireCase{"LowVoltageSliderAtItsMinimum", Slide("bsSkinSlider3", {30}), "bsSkinButton5",
                 {0x55, 0x1E, 0x00, 0xAE}, {{"bsSkinEdit16", "3"}}},
        WireCase{"LowVoltageSliderAtItsMaximum", Slide("bsSkinSlider3", {250}), "bsSkinButton5",
                 {0x55, 0xFA, 0x00, 0xAE}, {{"bsSkinEdit16", "25"}}},
        // Limits: clamped on the wire, the edit keeps what was typed.
        WireCase{"RangeUntouched", {}, "bsSkinButton12", {0x66, 0xE8, 0x03, 0xAA}},
        WireCase{"RangeAboveTheLimitIsClamped", Type("bsSkinEdit44", "6000"), "bsSkinButton12",
                 {0x66, 0x88, 0x13, 0xAA}, {{"bsSkinEdit44", "6000"}}},
        WireCase{"RangeBeyondSixteenBitsIsSentAsTheLimit", Type("bsSkinEdit44", "70000"), "bsSkinButton12",
                 {0x66, 0x88, 0x13, 0xAA}, {{"bsSkinEdit44", "70000"}}},
        WireCase{"RangeZero", Type("bsSkinEdit44", "0"), "bsSkinButton12", {0x66, 0x00, 0x00, 0xAA}},
        WireCase{"HeightUntouched", {}, "bsSkinButton13", {0x66, 0xF4, 0x01, 0xAB}},
        WireCase{"HeightAboveTheLimitIsClamped", Type("bsSkinEdit46", "3000"), "bsSkinButton13",
                 {0x66, 0xC4, 0x09, 0xAB}, {{"bsSkinEdit46", "3000"}}},
        WireCase{"HeightBeyondSixteenBitsIsSentAsTheLimit", Type("bsSkinEdit46", "68036"), "bsSkinButton13",
                 {0x66, 0xC4, 0x09, 0xAB}},
        // Choices: with nothing picked the list's initial text is sent.
        WireCase{"AirframeUntouchedSendsX4", {}, "bsSkinButton6", {0x55, 0x01, 0x00, 0xAF}},
        WireCase{"AirframePicked", Pick("bsSkinComboBox2", "QAV250"), "bsSkinButton6", {0x55, 0x07, 0x00, 0xAF}},
        WireCase{"ReceiverUntouchedSendsPwm", {}, "bsSkinButton8", {0x55, 0x00, 0x00, 0xBB}},
        WireCase{"ReceiverPicked", Pick("bsSkinComboBox3", "PPM"), "bsSkinButton8", {0x55, 0x02, 0x00, 0xBB}},
        WireCase{"ReceiverListShowingNothingSendsNothing",
                 [](console::TForm1& form) { form.bsSkinComboBox3->SetItemIndex(-1); }, "bsSkinButton8", {}},
        WireCase{"ArmedSpeedUntouchedSendsHigh", {}, "bsSkinButton14", {0x66, 0x00, 0x00, 0xAC}},
        WireCase{"ArmedSpeedPicked", Pick("bsSkinComboBox4", "Off"), "bsSkinButton14", {0x66, 0x02, 0x00, 0xAC}},
        // Calibrations: fixed frames, no state kept.
        WireCase{"StartStickCalibration", {}, "bsSkinButton9", {0x55, 0x01, 0x00, 0xBA}},
        WireCase{"StopStickCalibrationWithoutAStart", {}, "bsSkinButton10", {0x55, 0x00, 0x00, 0xBA}},
        WireCase{"ImuCalibrationSharesRangeLimitsCode", {}, "bsSkinButton11", {0x55, 0x01, 0x00, 0xAA}}),
    [](const ::testing::TestParamInfo<WireCase>& info) { return std::string(info.param.name); });

// One refused text: the edit typed into, what is typed, the Save button clicked, and the exact
// message the form must show.
struct ErrorCase {
    const char* name;
    const char* edit;
    const char* typed;
    const char* button;
    const char* report;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

// A text that is not a number, or a limit below zero, which would otherwise go
// out as a large 16-bit pattern.
class RefusedText : public SettingsOnPty, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(RefusedText, IsReportedAndSendsNothing)
{
    const ErrorCase& c = GetParam();
    // Type builds an action, and it is applied to the form at once.
    Type(c.edit, c.typed)(*form);
    Click(c.button);
    // ASSERT ends the test before [0] is read when no message, or more than one, was shown.
    ASSERT_EQ(capture.messages().size(), 1u) << ::testing::PrintToString(capture.texts());
    EXPECT_EQ(capture.messages()[0].text, c.report);
    EXPECT_EQ(capture.messages()[0].icon, platform::MessageIcon::Error);
    // Only StopCalibrationFrame reaches the line, so the refused click wrote nothing before it.
    EXPECT_EQ(WrittenUpToMarker(0), StopCalibrationFrame);
    EXPECT_EQ(Edit(c.edit)->Text(), c.typed) << "the text stays for the user to correct";
}

// "16,7" is refused, so a comma is not taken as the decimal point. 3000000000 is above 2147483647,
// the largest signed 32-bit value, so it fails integer parsing instead of being clamped like
// 70000. -1 and -500 parse as integers but are stopped by the limit check.
INSTANTIATE_TEST_SUITE_P(
    Settings, RefusedText,
    ::testing::Values(
        ErrorCase{"GyroWord", "bsSkinEdit23", "abc", "bsSkinButton7", "'abc' is not a valid floating point value."},
        ErrorCase{"GyroEmpty", "bsSkinEdit23", "", "bsSkinButton7", "'' is not a valid floating point value."},
        ErrorCase{"GyroWithAForeignSeparator", "bsSkinEdit23", "16,7", "bsSkinButton7",
                  "'16,7' is not a valid floating point value."},
        ErrorCase{"RangeWithAFraction", "bsSkinEdit44", "12.5", "bsSkinButton12",
                  "'12.5' is not a valid integer value."},
        ErrorCase{"HeightBeyondThirtyTwoBits", "bsSkinEdit46", "3000000000", "bsSkinButton13",
                  "'3000000000' is not a valid integer value."},
        ErrorCase{"RangeNegative", "bsSkinEdit44", "-1", "bsSkinButton12",
                  "'-1' is not a valid limit: it must be 0 or more (up to 5000 m; more is sent as 5000)"},
        ErrorCase{"HeightNegative", "bsSkinEdit46", "-500", "bsSkinButton13",
                  "'-500' is not a valid limit: it must be 0 or more (up to 2500 m; more is sent as 2500)"}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

// The flag, not the state of the port, decides: with the flag cleared on an
// open port, no button writes a byte.
TEST_F(SettingsOnPty, ClearedConnectedFlagWritesNothingEvenOnAnOpenPort)
{
    // The flag is cleared on a session whose port is open. Every Save and calibration button is
    // then clicked in turn, and so is bsSkinButton15.
    session->PortConnected = 0;
    for (const char* button : {"bsSkinButton7", "bsSkinButton3", "bsSkinButton4", "bsSkinButton5", "bsSkinButton12",
                               "bsSkinButton13", "bsSkinButton6", "bsSkinButton8", "bsSkinButton14", "bsSkinButton9",
                               "bsSkinButton10", "bsSkinButton11", "bsSkinButton15"})
        Click(button);
    // The flag is set back only after all the clicks and before the line is read, so the clicks
    // alone ran with it cleared.
    session->PortConnected = 1;
    EXPECT_EQ(WrittenUpToMarker(0), StopCalibrationFrame);
    EXPECT_TRUE(capture.texts().empty()) << ::testing::PrintToString(capture.texts());
}

// Starts the console window with an empty argument list, and the fixture opens no pseudo-terminal.
class DisconnectedSettings : public consoletest::ConsoleWindow {
protected:
    void SetUp() override { StartWindow({}); }
};

// Before any connection the port component would complain that no port is
// open; the panels must not get that far.
TEST_F(DisconnectedSettings, ButtonsShowNoMessageAndDefaultsStillResetTheTexts)
{
    // The range text is changed so the defaults button has something to reset.
    Type("bsSkinEdit44", "4000")(*form);
    for (const char* button : {"bsSkinButton7", "bsSkinButton3", "bsSkinButton4", "bsSkinButton5", "bsSkinButton12",
                               "bsSkinButton13", "bsSkinButton6", "bsSkinButton8", "bsSkinButton14", "bsSkinButton9",
                               "bsSkinButton10", "bsSkinButton11"})
        Click(button);
    // No message means no button got as far as the port component.
    EXPECT_TRUE(capture.texts().empty()) << ::testing::PrintToString(capture.texts());

    QElapsedTimer elapsed;
    elapsed.start();
    Click("bsSkinButton15");
    // At least 900 ms pass even though nothing is sent, because the defaults button waits between
    // its steps whatever the connection.
    EXPECT_GE(elapsed.elapsed(), 900) << "every step pauses, sent or not";
    // 1000 is the range default, the same value the untouched Range Save sends as 0x03E8.
    EXPECT_EQ(form->bsSkinEdit44->Text(), "1000");
    EXPECT_TRUE(capture.texts().empty()) << ::testing::PrintToString(capture.texts());
}

TEST_F(DisconnectedSettings, TextThatIsNotANumberIsReportedAnyway)
{
    Type("bsSkinEdit46", "high")(*form);
    Click("bsSkinButton13");
    // The text is parsed before the connection is looked at, so this error shows while
    // disconnected, unlike the port's own complaint.
    EXPECT_EQ(capture.texts(), std::vector<std::string>{"'high' is not a valid integer value."});
}

} // namespace
} // namespace settingstest
