// flightdesk's command line: named ports first, in the order given; anything
// else it cannot use is refused with a reason.
#include "CommandLine.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// One parse: the arguments after the program name, the ports expected in order, and whether an
// error is expected.
struct LineCase {
    const char* name;
    QStringList arguments; // after the program's name
    std::vector<std::string> ports;
    bool error;
};

// Lets gtest name a failing case instead of dumping the struct's bytes.
void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

class FlightdeskLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(FlightdeskLine, Parse)
{
    const console::CommandLine line =
        console::ParseCommandLine(QStringList{QStringLiteral("flightdesk")} + GetParam().arguments);
    // Only whether there is an error is compared; its text is printed on a mismatch.
    EXPECT_EQ(!line.error.empty(), GetParam().error) << line.error;
    EXPECT_EQ(line.ports, GetParam().ports);
    EXPECT_FALSE(line.helpShown);
    EXPECT_FALSE(line.versionShown);
}

// "--port X" and "--port=X" are both accepted; the last lambda names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, FlightdeskLine,
    ::testing::Values(LineCase{"Nothing", {}, {}, false},
                      LineCase{"PortsInTheirOrder", {"--port", "/dev/pts/3", "--port=/dev/ttyUSB0"},
                               {"/dev/pts/3", "/dev/ttyUSB0"}, false},
                      LineCase{"StrayArgument", {"--port", "/dev/pts/3", "extra"}, {}, true},
                      LineCase{"UnknownOption", {"--rate", "5"}, {}, true},
                      LineCase{"PortWithoutDevice", {"--port"}, {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FlightdeskLineAnswers, HelpOrVersionIsTheWholeAnswerWhateverElseIsTyped)
{
    // --help after a port and before a stray argument still wins, with no error.
    const auto help = console::ParseCommandLine({"flightdesk", "--port", "/dev/pts/1", "--help", "extra"});
    EXPECT_TRUE(help.helpShown);
    EXPECT_TRUE(help.error.empty()) << help.error;
    const auto version = console::ParseCommandLine({"flightdesk", "--version", "extra"});
    EXPECT_TRUE(version.versionShown);
    EXPECT_TRUE(version.error.empty()) << version.error;
}

} // namespace
