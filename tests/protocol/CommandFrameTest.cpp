// Command frames on the wire: from a control's text to the four bytes, the
// command table and its defaults, and the conversion errors the user sees.
#include "CommandFrame.h"
#include "Exception.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace protocol {
namespace {

using Bytes = std::array<std::uint8_t, kCommandFrameSize>;

// One conversion: the command, the control's text, the decimal separator that text is read with,
// and the four bytes that must go out.
struct WireCase {
    const char* name;
    Command command;
    const char* text;
    char separator;
    Bytes expected;
};

// Prints the name and the text, so a failing row shows the exact input.
void PrintTo(const WireCase& c, std::ostream* os) { *os << c.name << " '" << c.text << "'"; }

class CommandWireTest : public ::testing::TestWithParam<WireCase> {};

TEST_P(CommandWireTest, TextGivesWireBytes)
{
    // The optional is empty only for text outside a choice list (see CommandChoiceTest), so every
    // row here must give a frame.
    const auto frame = BuildCommandFrame(GetParam().command, GetParam().text, GetParam().separator);
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(frame->bytes, GetParam().expected);
}

// Each frame is group byte (0x55 or 0x66), value low byte, value high byte, code byte. Gains are
// scaled and then truncated toward zero: AuxGain and LowVoltage by 10 (6.85 gives 68.5, which is
// sent as 68 = 0x44), AltGain by 100 (12 gives 1200 = 0x04B0). GyroGain sends the low 16 bits of
// its two's complement (70000 = 0x11170 goes out as 0x1170; -5 as 0xFFFB). Limits are clamped to
// 5000 (0x1388) or 2500 (0x09C4) instead. A choice is sent as its position: QAV250 is 7, +4 is 0.
const WireCase kWireCases[] = {
    {"GyroGainWhole", Command::GyroGain, "16", '.', {0x55, 0x10, 0x00, 0xAC}},
    {"GyroGainTruncated", Command::GyroGain, "16.7", '.', {0x55, 0x10, 0x00, 0xAC}},
    {"GyroGainNegativeTwosComplement", Command::GyroGain, "-5", '.', {0x55, 0xFB, 0xFF, 0xAC}},
    {"GyroGainLow16Bits", Command::GyroGain, "70000", '.', {0x55, 0x70, 0x11, 0xAC}},
    {"GyroGainNegativeHalfTruncatesToZero", Command::GyroGain, "-0.5", '.', {0x55, 0x00, 0x00, 0xAC}},
    {"GyroGainExponent", Command::GyroGain, " 1e2 ", '.', {0x55, 0x64, 0x00, 0xAC}},
    {"GyroGainBeyondEveryIntegerType", Command::GyroGain, "1e20", '.', {0x55, 0x00, 0x00, 0xAC}},
    {"GyroGainNegativeWraps", Command::GyroGain, "-65537", '.', {0x55, 0xFF, 0xFF, 0xAC}},
    {"AuxGainTenthStep", Command::AuxGain, "6.8", '.', {0x55, 0x44, 0x00, 0xAB}},
    {"AuxGainTruncatesAfterScaling", Command::AuxGain, "6.85", '.', {0x55, 0x44, 0x00, 0xAB}},
    {"AuxGainWhole", Command::AuxGain, "6", '.', {0x55, 0x3C, 0x00, 0xAB}},
    {"AuxGainDecimalComma", Command::AuxGain, "6,8", ',', {0x55, 0x44, 0x00, 0xAB}},
    {"AltGainHundreds", Command::AltGain, "12", '.', {0x55, 0xB0, 0x04, 0xAD}},
    {"AltGainTwenty", Command::AltGain, "20", '.', {0x55, 0xD0, 0x07, 0xAD}},
    {"LowVoltageTenthStep", Command::LowVoltage, "10.8", '.', {0x55, 0x6C, 0x00, 0xAE}},
    {"LowVoltageMinimum", Command::LowVoltage, "3", '.', {0x55, 0x1E, 0x00, 0xAE}},
    {"LowVoltageMaximum", Command::LowVoltage, "25", '.', {0x55, 0xFA, 0x00, 0xAE}},
    {"RangeLimitPlain", Command::RangeLimit, "1000", '.', {0x66, 0xE8, 0x03, 0xAA}},
    {"RangeLimitClamped", Command::RangeLimit, "6000", '.', {0x66, 0x88, 0x13, 0xAA}},
    {"RangeLimitZero", Command::RangeLimit, "-0", '.', {0x66, 0x00, 0x00, 0xAA}},
    {"RangeLimitTopOf16BitsClamped", Command::RangeLimit, "65535", '.', {0x66, 0x88, 0x13, 0xAA}},
    {"RangeLimitBeyond16BitsIsTheLimitNotItsLowBits", Command::RangeLimit, "70000", '.', {0x66, 0x88, 0x13, 0xAA}},
    {"RangeLimitLargest32BitIsTheLimit", Command::RangeLimit, "2147483647", '.', {0x66, 0x88, 0x13, 0xAA}},
    {"HeightLimitPlain", Command::HeightLimit, "500", '.', {0x66, 0xF4, 0x01, 0xAB}},
    {"HeightLimitClamped", Command::HeightLimit, "3000", '.', {0x66, 0xC4, 0x09, 0xAB}},
    {"HeightLimitBeyond16BitsIsTheLimitNotItsLowBits", Command::HeightLimit, "68036", '.', {0x66, 0xC4, 0x09, 0xAB}},
    {"AirframeLast", Command::AirframeType, "QAV250", '.', {0x55, 0x07, 0x00, 0xAF}},
    {"AirframeFirst", Command::AirframeType, "+4", '.', {0x55, 0x00, 0x00, 0xAF}},
    {"ReceiverPpm", Command::ReceiverType, "PPM", '.', {0x55, 0x02, 0x00, 0xBB}},
    {"ArmedSpeedOff", Command::ArmedSpeed, "Off", '.', {0x66, 0x02, 0x00, 0xAC}},
};

// The lambda names each test after its row; gtest requires these names to be unique and made only
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Commands, CommandWireTest, ::testing::ValuesIn(kWireCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CommandFlagTest, CalibrationsAreFixedFrames)
{
    // The integer overload returns the frame directly, with no optional, because the value needs
    // no conversion.
    EXPECT_EQ(BuildCommandFrame(Command::StickCalibration, 1).bytes, (Bytes{0x55, 0x01, 0x00, 0xBA}));
    EXPECT_EQ(BuildCommandFrame(Command::StickCalibration, 0).bytes, (Bytes{0x55, 0x00, 0x00, 0xBA}));
    // Same code byte as RangeLimit, in the other group.
    EXPECT_EQ(BuildCommandFrame(Command::ImuCalibration, 1).bytes, (Bytes{0x55, 0x01, 0x00, 0xAA}));
    // Calibrations take no text from a control: passing one to the text overload throws
    // std::invalid_argument.
    EXPECT_THROW(BuildCommandFrame(Command::ImuCalibration, "1", '.'), std::invalid_argument);
}

// Unlike the wire cases, the message is compared whole, so any change to its wording breaks these
// rows.
struct ErrorCase {
    const char* name;
    Command command;
    const char* text;
    char separator;
    const char* message;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name << " '" << c.text << "'"; }

class CommandConversionErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(CommandConversionErrorTest, RaisesExactMessage)
{
    // FAIL() catches a call that returns instead of throwing. An exception of any other type
    // escapes the catch, and gtest reports it as an error.
    try {
        BuildCommandFrame(GetParam().command, GetParam().text, GetParam().separator);
        FAIL() << "no error raised";
    } catch (const platform::Exception& error) {
        EXPECT_EQ(std::string(error.what()), GetParam().message);
    }
}

// Gains fail as floating point values and limits as integers. Each message quotes the text
// exactly, blanks included (" 5x"). 1e308 reads as a double, yet scaling it by 100 overflows.
// 4294967296 is 2^32 and does not fit in 32 bits. Under a comma separator a point is refused.
// Negative limits get their own message, which names the clamp value.
const ErrorCase kErrorCases[] = {
    {"GyroGainLetters", Command::GyroGain, "abc", '.', "'abc' is not a valid floating point value"},
    {"GyroGainEmpty", Command::GyroGain, "", '.', "'' is not a valid floating point value"},
    {"AuxGainPointUnderCommaLocale", Command::AuxGain, "6.8", ',', "'6.8' is not a valid floating point value"},
    {"AltGainProductOverflows", Command::AltGain, "1e308", '.', "'1e308' is not a valid floating point value"},
    {"RangeLimitFraction", Command::RangeLimit, "1.5", '.', "'1.5' is not a valid integer value"},
    {"HeightLimitBlankKept", Command::HeightLimit, " 5x", '.', "' 5x' is not a valid integer value"},
    {"RangeLimitBeyond32Bits", Command::RangeLimit, "4294967296", '.', "'4294967296' is not a valid integer value"},
    // A negative limit would go out as a large 16-bit pattern; it is refused.
    {"RangeLimitNegative", Command::RangeLimit, "-1", '.',
     "'-1' is not a valid limit: it must be 0 or more (up to 5000 m; more is sent as 5000)"},
    {"HeightLimitMostNegative", Command::HeightLimit, " -2147483648", '.',
     "' -2147483648' is not a valid limit: it must be 0 or more (up to 2500 m; more is sent as 2500)"},
};

INSTANTIATE_TEST_SUITE_P(Commands, CommandConversionErrorTest, ::testing::ValuesIn(kErrorCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Choice text must match an entry exactly, in case and without blanks; a miss gives an empty
// optional, not an exception.
TEST(CommandChoiceTest, TextOutsideTheListGivesNothingToSend)
{
    EXPECT_FALSE(BuildCommandFrame(Command::AirframeType, "", '.').has_value());
    EXPECT_FALSE(BuildCommandFrame(Command::AirframeType, "qav250", '.').has_value());
    EXPECT_FALSE(BuildCommandFrame(Command::ReceiverType, " PPM", '.').has_value());
}

// The sequence runs gyro, aux, alt, low voltage, airframe, receiver, range, height, armed speed.
// Every command in it must have a default, since the optional is dereferenced. The defaults decode
// as 16, 6.8, 12, 10.8, choice 1, choice 0, 1000, 500 and choice 1.
TEST(CommandTableTest, DefaultAllSettingSendsNineFramesInOrder)
{
    std::vector<Bytes> sent;
    for (const Command command : DefaultSettingsSequence())
        sent.push_back(BuildCommandFrame(command, *InfoOf(command).defaultValue).bytes);
    EXPECT_EQ(sent, (std::vector<Bytes>{
                        {0x55, 0x10, 0x00, 0xAC}, {0x55, 0x44, 0x00, 0xAB}, {0x55, 0xB0, 0x04, 0xAD},
                        {0x55, 0x6C, 0x00, 0xAE}, {0x55, 0x01, 0x00, 0xAF}, {0x55, 0x00, 0x00, 0xBB},
                        {0x66, 0xE8, 0x03, 0xAA}, {0x66, 0xF4, 0x01, 0xAB}, {0x66, 0x01, 0x00, 0xAC},
                    }));
}

TEST(CommandTableTest, EachGroupAndCodePairNamesOneCommand)
{
    // 11 is the nine settings of the default sequence plus the two calibrations.
    ASSERT_EQ(CommandTable().size(), 11u);
    for (const CommandInfo& info : CommandTable()) {
        // FindCommand and InfoOf must both return the entry inside the table itself, so they are
        // compared by address.
        EXPECT_EQ(FindCommand(info.group, info.code), &info) << info.name;
        EXPECT_EQ(&InfoOf(info.command), &info) << info.name;
    }
    // Code 0xAA is used in both groups; only the group byte tells ImuCalibration from RangeLimit.
    EXPECT_EQ(FindCommand(kFlightGroup, 0xAA)->command, Command::ImuCalibration);
    EXPECT_EQ(FindCommand(kLimitsGroup, 0xAA)->command, Command::RangeLimit);
    // A code that is unused within its group, or a group byte that is not known, gives nullptr.
    EXPECT_EQ(FindCommand(kLimitsGroup, 0xAD), nullptr);
    EXPECT_EQ(FindCommand(0x77, 0xAC), nullptr);
    EXPECT_EQ(InfoOf(Command::AuxGain).name, "AuxGain");
}

} // namespace
} // namespace protocol
