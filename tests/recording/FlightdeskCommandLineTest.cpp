// The flightdesk program's recording options, run as a user runs them: an
// export with no display at all, an unattended recording from the start that is
// killed and still readable, and the mistakes a command line can hold.
#include "PtyPair.h"
#include "RecordingFiles.h"
#include "RecordingReader.h"
#include "TelemetryFrame.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>

using recordingtest::TempDir;

namespace {

// In milliseconds; used for starting, finishing and every wait on the program.
constexpr int Deadline = 20000;

struct Finished {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs flightdesk to its end and keeps what it printed. A timeout is only an EXPECT failure, so
// the caller still gets the partial output to compare and report.
Finished Flightdesk(const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(FD_FLIGHTDESK_PATH), arguments);
    EXPECT_TRUE(program.waitForFinished(Deadline));
    return {program.exitCode(), program.readAllStandardOutput().toStdString(),
            program.readAllStandardError().toStdString()};
}

// No display of any kind: no X, no Wayland, no platform chosen.
QProcessEnvironment Headless()
{
    // Same reasoning as in the other command-line tests: keep PATH and the libraries, remove only
    // what leads Qt to a display.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

// Type 0xA0 frames laid end to end, with word 0 set to 18000 + i so that each frame differs from
// its neighbours and a reordering would show.
std::vector<std::uint8_t> AttitudeFrames(int count)
{
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < count; ++i) {
        auto frame = protocol::TelemetryFrame::OfType(0xA0);
        frame.setWord(0, static_cast<std::uint16_t>(18000 + i));
        bytes.insert(bytes.end(), frame.bytes.begin(), frame.bytes.end());
    }
    return bytes;
}

TEST(FlightdeskCommandLine, ExportsACsvWithoutAnyDisplay)
{
    TempDir dir;
    const auto recording = dir / "flight.nvlog";
    // The data record is stamped 10'000, which the first CSV row is expected to show as 0.010.
    recordingtest::WriteFile(recording, recordingtest::RecordingBytes().data(10'000, AttitudeFrames(5)).bytes);
    const auto csv = dir / "flight.csv";
    const Finished run = Flightdesk({QStringLiteral("--export-csv"), QString::fromStdString(recording.string()),
                                QString::fromStdString(csv.string())},
                               Headless());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Nothing goes to stdout; the progress line is looked for on stderr.
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("exported 5 frames"), std::string::npos) << run.err;
    std::ifstream in(csv);
    std::string header, first;
    std::getline(in, header);
    std::getline(in, first);
    // rfind with position 0 can only match at the start, so these two checks are starts-with
    // tests.
    EXPECT_EQ(header.rfind("time_s,frame_type,roll_deg,", 0), 0u) << header;
    // The first frame's word 0 of 18000 is expected to appear as a roll of 0.00.
    EXPECT_EQ(first.rfind("0.010,0xA0,0.00,", 0), 0u) << first;
}

// A mistaken command line, the exit code it must give, and a substring its stderr must hold.
struct Mistake {
    const char* name;
    QStringList arguments;
    int exitCode;
    const char* message;
};

void PrintTo(const Mistake& m, std::ostream* os) { *os << m.name; }

class CommandLineMistake : public ::testing::TestWithParam<Mistake> {};

TEST_P(CommandLineMistake, IsToldOnStandardErrorWithoutADisplay)
{
    const Finished run = Flightdesk(GetParam().arguments, Headless());
    EXPECT_EQ(run.exitCode, GetParam().exitCode);
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
}

// Exit code 2 is for a command line that is malformed. Code 1 is for one that is well formed but
// whose input fails: the flightdesk binary itself is handed over as the recording.
INSTANTIATE_TEST_SUITE_P(
    Mistakes, CommandLineMistake,
    ::testing::Values(
        Mistake{"RecordWithoutPort", {"--record", "/tmp/x.nvlog"}, 2, "--record needs --port DEVICE"},
        Mistake{"RecordAndReplay", {"--port", "/dev/null", "--record", "a.nvlog", "--replay", "b.nvlog"}, 2,
                "--record and --replay cannot be used together"},
        Mistake{"ExportWithoutCsv", {"--export-csv", "in.nvlog"}, 2, "--export-csv needs the recording and the CSV file"},
        Mistake{"StrayArgument", {"flight.nvlog"}, 2, "'flight.nvlog' is not an option"},
        Mistake{"ExportOfNoRecording", {"--export-csv", FD_FLIGHTDESK_PATH, "/tmp/never.csv"}, 1,
                "is not a flightdesk recording"}),
    [](const auto& info) { return std::string(info.param.name); });

// Unattended: connect at start and record; a kill (a crash, a power cut of the
// recording machine) leaves a file that reads up to its last flush.
TEST(FlightdeskCommandLine, RecordsFromTheStartAndAKilledRecordingStaysReadable)
{
    TempDir dir;
    // The program opens the pseudo-terminal's slave path as its port, while the test plays the
    // controller by writing to the master side.
    serialtest::PtyPair controller;
    const auto file = dir / "unattended.nvlog";
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Here the program must run with its window, so instead of removing the display variables it
    // is given Qt's offscreen platform.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(FD_FLIGHTDESK_PATH),
                  {QStringLiteral("--port"), QString::fromStdString(controller.slavePath()), QStringLiteral("--record"),
                   QString::fromStdString(file.string())});
    ASSERT_TRUE(program.waitForStarted(Deadline));

    const auto frames = AttitudeFrames(100);
    std::size_t dataBytes = 0;
    // qWaitFor keeps the event loop running and polls the lambda until it returns true or the
    // deadline passes. Each poll writes another batch of 100 frames and then reads the file from
    // its start as it stands on disk. The wait ends once at least three batches' worth of data
    // bytes are recorded.
    const bool recorded = QTest::qWaitFor(
        [&] {
            controller.writeMaster(frames);
            if (!std::filesystem::exists(file))
                return false;
            recording::RecordingReader reader(file);
            recording::Record record;
            // The whole file is read again on every poll, so the count starts from zero each time.
            dataBytes = 0;
            while (reader.Next(record))
                if (record.kind == recording::EventKind::Data)
                    dataBytes += record.bytes.size();
            return dataBytes >= 3 * frames.size();
        },
        Deadline);
    // A kill gives the program no chance to close or finish the file; what follows reads what was
    // flushed before it.
    program.kill();
    program.waitForFinished(Deadline);
    // Checked only after the kill, so a failed wait still stops the program, and its stderr is
    // shown.
    ASSERT_TRUE(recorded) << program.readAllStandardError().toStdString();

    recording::RecordingReader reader(file);
    recording::Record record;
    // The first record must be the connection, carrying the port's path as its bytes.
    ASSERT_TRUE(reader.Next(record));
    EXPECT_EQ(record.kind, recording::EventKind::Connected);
    EXPECT_EQ(std::string(record.bytes.begin(), record.bytes.end()), controller.slavePath());
    std::vector<std::uint8_t> stream;
    while (reader.Next(record))
        stream.insert(stream.end(), record.bytes.begin(), record.bytes.end());
    ASSERT_GE(stream.size(), frames.size());
    // Every whole batch in the stream must equal the frames sent, starting at offset 0, so no byte
    // may be lost, doubled or reordered. A cut-off batch at the end is not compared.
    for (std::size_t i = 0; i + frames.size() <= stream.size(); i += frames.size())
        EXPECT_TRUE(std::equal(frames.begin(), frames.end(), stream.begin() + i)) << "read " << i;
}

} // namespace
