// One port of `fwloader --flash` in this process: the boot loader's greeting
// played on a real pty, the YMODEM part received by lrzsz's rb, and what the
// flasher reports recorded in order.
#include "BootLoaderLine.h"
#include "ExitCodes.h"
#include "Messages.h"
#include "PortFlasher.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace fwloader_test;
using uploader::DoneInfo;
using uploader::ProgressInfo;

// Every report as one line of text, in order.
class RecordedReport final : public uploader::FlashReport {
public:
    // Each report becomes a short text, so a whole run can be compared as a list of strings.
    void Waiting(const std::string&, int seconds) override { Add("waiting " + std::to_string(seconds)); }
    void Connected(const std::string&) override { Add("connected"); }
    void Handshake(const std::string&) override { Add("handshake"); }
    void Start(const std::string&, const std::string& file, int64_t size, const std::string& sha256) override
    {
        Add("start " + file + " " + std::to_string(size) + " " + sha256);
    }
    // Every percentage is kept in `percents`, but a run of progress reports becomes one "progress"
    // event. `events.back()` relies on an earlier report, such as "start", having been added
    // first.
    void Progress(const std::string&, const ProgressInfo& p) override
    {
        percents.push_back(p.percent);
        if (events.back() != "progress")
            Add("progress");
    }
    void Retry(const std::string&, int code, int, const std::string&, const std::string&) override
    {
        Add("retry " + std::to_string(code));
    }
    // Detail texts are ignored, so they never add to the event count checked below.
    void Detail(const std::string&, const std::string&) override {}
    void Done(const std::string&, const DoneInfo& d) override
    {
        Add("done " + std::to_string(d.exitCode) + " " + d.message);
    }
    void Summary(const std::string&, int flashed, int failed) override
    {
        Add("summary " + std::to_string(flashed) + " " + std::to_string(failed));
    }

    std::vector<std::string> events;
    std::vector<int> percents;

private:
    void Add(const std::string& event) { events.push_back(event); }
};

// Repeatable bytes: the low eight bits of `(i * 40503) >> 7`.
std::vector<uint8_t> FirmwareBytes(std::size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>((i * 40503u) >> 7);
    return bytes;
}

class FlasherOnPty : public ::testing::Test {
protected:
    // Writes the 20000-byte firmware to `fw.fcu` and sets the options to flash exactly the pty
    // with that file.
    FlasherOnPty()
    {
        path = files.filePath(QStringLiteral("fw.fcu")).toStdString();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(firmware.data()), static_cast<std::streamsize>(firmware.size()));
        options.ports = {line.Path()};
        options.firmwarePath = path;
    }

    // Declared first, so the options and the flasher can take `line.Path()` from a pty that
    // already exists.
    BootLoaderLine line;
    platform::MessageCapture messages;
    QTemporaryDir files;
    const std::vector<uint8_t> firmware = FirmwareBytes(20000);
    std::string path;
    uploader::FlashOptions options;
    RecordedReport report;
};

TEST_F(FlasherOnPty, AnswersTheGreetingAndSendsTheFirmwareToRbByteForByte)
{
    uploader::PortFlasher flasher(line.Path(), path, options, report);
    flasher.Start();
    // "waiting" and "connected" come first; only after them is the boot loader's greeting played.
    ASSERT_TRUE(WaitFor([&] { return report.events.size() >= 2; })) << ::testing::PrintToString(report.events);

    const auto receiver = line.StartReceiver();
    line.Say("OK");
    // The flasher answers the boot loader's "OK" with "1"; the boot loader's "C" then starts the
    // upload.
    ASSERT_EQ(line.Heard(1, 10s), "1");
    line.Say("C");
    ASSERT_TRUE(WaitFor([&] { return flasher.Flow().Uploading(); }));
    receiver->Attach();
    ASSERT_TRUE(WaitFor([&] { return flasher.Finished() && receiver->Finished(); }, 60s)) << receiver->Diagnostics();

    EXPECT_EQ(flasher.ExitCode(), uploader::exitcode::Success);
    EXPECT_EQ(receiver->ReceivedFile("fw.fcu"), firmware) << receiver->Diagnostics();
    ASSERT_EQ(report.events.size(), 6u) << ::testing::PrintToString(report.events);
    EXPECT_EQ(report.events[0], "waiting 30");
    EXPECT_EQ(report.events[1], "connected");
    EXPECT_EQ(report.events[2], "handshake");
    EXPECT_TRUE(report.events[3].starts_with("start " + path + " 20000 ")) << report.events[3];
    // A SHA-256 in hexadecimal is 64 characters, so the event is the prefix plus exactly 64
    // characters.
    EXPECT_EQ(report.events[3].size(), ("start " + path + " 20000 ").size() + 64); // the sha256 in hex
    EXPECT_EQ(report.events[4], "progress");
    EXPECT_EQ(report.events[5], "done 0 firmware sent, 20000 bytes.");
    // One report a percent, rising to the whole.
    EXPECT_TRUE(std::is_sorted(report.percents.begin(), report.percents.end()));
    // Sorted with no equal neighbours means strictly rising, so each percentage is reported once.
    EXPECT_EQ(std::adjacent_find(report.percents.begin(), report.percents.end()), report.percents.end());
    EXPECT_EQ(report.percents.back(), 100);
    // Done means done: the port is let go.
    EXPECT_FALSE(flasher.Flow().VaComm1->IsOpen());
}

TEST_F(FlasherOnPty, InterruptBeforeTheGreetingReportsNoSuccess)
{
    uploader::PortFlasher flasher(line.Path(), path, options, report);
    flasher.Start();
    // Waiting for the port to open puts the interrupt after the connection but before any
    // greeting.
    ASSERT_TRUE(WaitFor([&] { return flasher.Flow().VaComm1->IsOpen(); }));

    flasher.Interrupt();

    // `Finished()` is already true when `Interrupt()` returns, with no waiting loop.
    EXPECT_TRUE(flasher.Finished());
    EXPECT_EQ(flasher.ExitCode(), uploader::exitcode::Interrupted);
    // 130 is the interrupted exit code, reported together with the stage at which the run stopped.
    EXPECT_EQ(report.events.back(), "done 130 Interrupted before the upload began.");
    EXPECT_FALSE(flasher.Flow().VaComm1->IsOpen());
}

} // namespace
