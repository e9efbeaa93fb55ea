/*
 * Runs the flash without a window. It picks a JSON or text report, sends message-box text to
 * standard error, and gives up on every port if the firmware file has a problem. Otherwise it
 * starts one PortFlasher per port on a local QEventLoop. Each flasher's OnFinished counts up until
 * all are done and the loop quits; a first stop signal interrupts every flasher, and a second one
 * quits the loop at once. The exit status is the first non-zero code in port order.
 */
#include "FlashRun.h"

#include "ExitCodes.h"
#include "JsonReport.h"
#include "Messages.h"
#include "PortFlasher.h"
#include "StopSignals.h"
#include "TextReport.h"
#include "UploadExplanations.h"

#include <QEventLoop>
#include <QFileInfo>

#include <memory>
#include <vector>

namespace uploader {

namespace {

std::unique_ptr<FlashReport> MakeReport(const FlashOptions& options, const FlashStreams& streams)
{
    // --json takes precedence over --quiet and --verbose. The text report is told whether more
    // than one port shares its output.
    if (options.json)
        return std::make_unique<JsonReport>(streams.out);
    const Verbosity verbosity =
        options.quiet ? Verbosity::Quiet : options.verbose ? Verbosity::Verbose : Verbosity::Normal;
    return std::make_unique<TextReport>(streams.out, streams.err, streams.terminal, verbosity,
                                        options.ports.size() > 1);
}

// Without a window a message box has nowhere to go: its text goes to standard error.
class MessagesToStream {
public:
    // Installs a sink that writes each message to err and keeps the previous sink, which the
    // destructor restores when RunFlash returns.
    explicit MessagesToStream(std::FILE* err)
        : previous_(platform::SetMessageSink([err](const platform::MessageRequest& request) {
              std::fprintf(err, "fwloader: %s\n", request.text.c_str());
              std::fflush(err);
          }))
    {
    }
    ~MessagesToStream() { platform::SetMessageSink(std::move(previous_)); }

private:
    platform::MessageSink previous_;
};

} // namespace

int RunFlash(const FlashOptions& options, const FlashStreams& streams, serial::DeviceFactory devices)
{
    const std::unique_ptr<FlashReport> report = MakeReport(options, streams);
    const MessagesToStream messages(streams.err);

    // A file that cannot be sent is said before any port is touched.
    const std::string problem = FirmwareFileProblem(options.firmwarePath);
    // Every port gets a failed Done with exit code 3, and no PortFlasher is created.
    if (!problem.empty()) {
        for (const std::string& port : options.ports)
            report->Done(port, DoneInfo{false, exitcode::FirmwareUnusable, 0, problem});
        return exitcode::FirmwareUnusable;
    }
    const std::string firmware = QFileInfo(QString::fromStdString(options.firmwarePath)).absoluteFilePath().toStdString();

    QEventLoop loop;
    std::vector<std::unique_ptr<PortFlasher>> flashers;
    int finished = 0;
    for (const std::string& port : options.ports) {
        flashers.push_back(std::make_unique<PortFlasher>(port, firmware, options, *report, devices));
        flashers.back()->OnFinished = [&] {
            if (++finished == static_cast<int>(flashers.size()))
                loop.quit();
        };
    }

    // The first Ctrl-C cancels what runs and lets each board hear it; a second
    // one does not wait for that.
    bool forced = false;
    StopSignals stop([&](int count) {
        if (count == 1) {
            for (auto& flasher : flashers)
                flasher->Interrupt();
        } else {
            forced = true;
            loop.quit();
        }
    });

    for (auto& flasher : flashers)
        flasher->Start();
    // If every flasher already finished during Start, quit() ran before the loop was running and
    // would not stop it, so exec would wait forever.
    if (finished < static_cast<int>(flashers.size()))
        loop.exec();
    // After a second signal, the flashers' own codes are not consulted.
    if (forced)
        return exitcode::Interrupted;

    for (const auto& flasher : flashers)
        if (flasher->ExitCode() != exitcode::Success)
            return flasher->ExitCode();
    return exitcode::Success;
}

} // namespace uploader
