// fwloader flashing the simulated boot loader in its own process: the real
// window on the offscreen platform, its buttons, the real port code and YMODEM
// sender on one side, the simulator's receiver on the other, and the firmware
// the simulator stored compared byte for byte; a failed upload must say so.
#include "MainWindow.h"
#include "Messages.h"
#include "SimulatorProcess.h"
#include "TestFiles.h"
#include "WidgetsLook.h"

#include <QApplication>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

namespace {


// An upload of 100 kB takes a few seconds, several times that under the
// sanitizers; the deadline only bounds a hang.
constexpr int UploadDeadline = 120000;

using Bytes = std::vector<uint8_t>;

// 100 kB that are no whole number of blocks and end in the padding byte, so a
// receiver that trims padding instead of keeping the announced size fails.
Bytes Firmware()
{
    Bytes firmware(100000);
    for (std::size_t i = 0; i < firmware.size(); ++i)
        firmware[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
    std::fill(firmware.end() - 5, firmware.end(), uint8_t{0x1A});
    return firmware;
}

std::vector<std::string> LogLines(const QPlainTextEdit* memo)
{
    std::vector<std::string> lines;
    for (const QString& line : memo->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        lines.push_back(line.toStdString());
    return lines;
}

bool StartsWith(const std::vector<std::string>& log, const char* prefix)
{
    return std::any_of(log.begin(), log.end(), [&](const std::string& line) { return line.starts_with(prefix); });
}

struct UploadCase {
    const char* name;
    QStringList faults; // the simulator's options that disturb the upload
    bool succeeds;      // the boot loader ends up with the firmware
};

void PrintTo(const UploadCase& c, std::ostream* out) { *out << c.name; }

class FwloaderUpload : public ::testing::TestWithParam<UploadCase> {
protected:
    static void SetUpTestSuite() { platform::ApplyLook(*qApp); }
};

TEST_P(FwloaderUpload, StoresTheFirmwareByteForByteOrSaysItFailed)
{
    const UploadCase& c = GetParam();
    e2e::SimulatorProcess simulator;
    const std::string stored = simulator.PathOf("stored.fcu");
    std::string error;
    ASSERT_TRUE(simulator.Start(QStringList{"--bootloader", "--once", "--out", QString::fromStdString(stored)} +
                                    c.faults,
                                error))
        << error;
    const std::string firmwarePath = simulator.PathOf("novalk.fcu");
    const Bytes firmware = Firmware();
    testsupport::WriteFile(firmwarePath, firmware);

    platform::MessageCapture messages;
    uploader::TForm1 form(serial::PortDiscovery({simulator.Link()}, [] { return std::vector<std::string>{}; }));
    form.OpenDialog1->SetRunner([&](QWidget*, const QString&) { return QString::fromStdString(firmwarePath); });
    form.show();
    ASSERT_EQ(form.bsSkinComboBox1->Text(), simulator.Link());
    QTest::mouseClick(form.bsSkinButton3, Qt::LeftButton);
    QTest::mouseClick(form.bsSkinButton2, Qt::LeftButton);
    ASSERT_TRUE(form.Flow->VaComm1->IsOpen()) << ::testing::PrintToString(messages.texts());

    // Told to take one upload, the simulator exits when it is over: 0 when it
    // stored the firmware, 1 when the upload failed.
    ASSERT_TRUE(simulator.WaitForExit(std::chrono::milliseconds(UploadDeadline)))
        << "log: " << ::testing::PrintToString(LogLines(form.bsSkinMemo1)) << "\nsimulator: " << simulator.Output();
    EXPECT_EQ(simulator.ExitCode(), c.succeeds ? 0 : 1) << simulator.Output();
    // Its line goes with it: the window says so and is ready to connect again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.bsSkinButton2->text() == "Connect"; }, UploadDeadline));
    EXPECT_FALSE(form.Flow->Uploading());

    const std::vector<std::string> log = LogLines(form.bsSkinMemo1);
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log.front(), "Start Upload Firmware!!");
    EXPECT_NE(std::find(log.begin(), log.end(), "Size:100000 bytes"), log.end());
    EXPECT_EQ(log[log.size() - 2], "Firmware Transfer Finished...");
    EXPECT_EQ(log.back(), "The serial port " + simulator.Link() + " was disconnected.");
    EXPECT_EQ(StartsWith(log, "Upload Failed!!"), !c.succeeds) << ::testing::PrintToString(log);
    EXPECT_TRUE(messages.texts().empty()) << ::testing::PrintToString(messages.texts());
    if (!c.succeeds) {
        EXPECT_FALSE(QFile::exists(QString::fromStdString(stored)));
        return;
    }
    EXPECT_TRUE(testsupport::ReadFile(stored) == firmware) << "stored " << testsupport::ReadFile(stored).size() << " bytes";
    EXPECT_EQ(form.bsSkinLabel1->text(), "100%");
    // A disturbed upload shows its retries in the log; an undisturbed one none.
    EXPECT_EQ(StartsWith(log, "Upload Error!!"), !c.faults.isEmpty()) << ::testing::PrintToString(log);
}

INSTANTIATE_TEST_SUITE_P(
    OnSimulator, FwloaderUpload,
    ::testing::Values(UploadCase{"clean_line", {}, true},
                      UploadCase{"first_eot_refused", {"--nak-first-eot"}, true},
                      UploadCase{"block_refused_once", {"--nak-block", "7"}, true},
                      UploadCase{"block_and_first_eot_refused", {"--nak-block", "50", "--nak-first-eot"}, true},
                      UploadCase{"garbled_reply", {"--garbage"}, false},
                      UploadCase{"boot_loader_cancels", {"--cancel"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The boot loader stops in the middle of an upload (its adapter unplugged, the
// board reset) and comes back on the same link: the window says at once why the
// upload failed, is ready to connect again, and the next upload is whole.
TEST(FwloaderLinkLoss, SimulatorStoppedMidUploadAndBackUploadsAgain)
{
    platform::ApplyLook(*qApp);
    // The second simulator's folder holds the link for both, so that it outlives
    // the first.
    e2e::SimulatorProcess second;
    const std::string link = second.PathOf("link");
    const std::string stored = second.PathOf("stored.fcu");
    auto first = std::make_unique<e2e::SimulatorProcess>();
    std::string error;
    ASSERT_TRUE(first->Start({"--bootloader", "--link", QString::fromStdString(link), "--out",
                              QString::fromStdString(second.PathOf("first.fcu"))},
                             error))
        << error;
    ASSERT_EQ(first->Link(), link);
    const std::string firmwarePath = second.PathOf("novalk.fcu");
    const Bytes firmware = Firmware();
    testsupport::WriteFile(firmwarePath, firmware);

    platform::MessageCapture messages;
    uploader::TForm1 form(serial::PortDiscovery({link}, [] { return std::vector<std::string>{}; }));
    form.OpenDialog1->SetRunner([&](QWidget*, const QString&) { return QString::fromStdString(firmwarePath); });
    form.show();
    QTest::mouseClick(form.bsSkinButton3, Qt::LeftButton);
    QTest::mouseClick(form.bsSkinButton2, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.bsSkinGauge1->Progress() >= 10; }, UploadDeadline))
        << ::testing::PrintToString(LogLines(form.bsSkinMemo1)) << first->Output();
    ASSERT_TRUE(form.Flow->Uploading());

    first.reset(); // stopped mid-upload: its end of the line goes away

    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.Flow->Uploading(); }, 30000));
    const std::vector<std::string> log = LogLines(form.bsSkinMemo1);
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(log.end() - 3, log.end()),
              (std::vector<std::string>{"Upload Failed!! ExitCode:-3",
                                        "The serial port " + link + " was disconnected.",
                                        "Firmware Transfer Finished..."}));
    EXPECT_EQ(form.bsSkinButton2->text(), "Connect");
    EXPECT_FALSE(form.Flow->VaComm1->IsOpen());

    ASSERT_TRUE(second.Start({"--bootloader", "--once", "--link", QString::fromStdString(link), "--out",
                              QString::fromStdString(stored)},
                             error))
        << error;
    QTest::mouseClick(form.bsSkinButton2, Qt::LeftButton);
    ASSERT_EQ(form.bsSkinButton2->text(), "DisConnect") << ::testing::PrintToString(messages.texts());
    ASSERT_TRUE(second.WaitForExit(std::chrono::milliseconds(UploadDeadline))) << second.Output();
    EXPECT_EQ(second.ExitCode(), 0) << second.Output();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.Flow->Uploading(); }, UploadDeadline));
    EXPECT_TRUE(testsupport::ReadFile(stored) == firmware) << "stored " << testsupport::ReadFile(stored).size() << " bytes";
    EXPECT_EQ(form.bsSkinLabel1->text(), "100%");
    EXPECT_TRUE(messages.texts().empty()) << ::testing::PrintToString(messages.texts());
}

} // namespace
