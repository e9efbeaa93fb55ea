// flightdesk: the configuration console of the NOVALK flight controller.
//
//     flightdesk [--port DEVICE]... [--record FILE | --replay FILE]
//     flightdesk --export-csv IN.nvlog OUT.csv
//
// Ports named with --port (a USB adapter, a pseudo-terminal of the simulator)
// are listed first, so the first of them is selected; without them the window
// offers the system's serial ports. --record connects to that port at start and
// records its telemetry (for unattended runs); --replay plays a recording back
// in the window. --export-csv opens no window and needs no display.
#include "Application.h"
#include "CommandLine.h"
#include "ConsoleFrame.h"
#include "ConsoleSession.h"
#include "ExportCsvCommand.h"
#include "PlotsFeed.h"
#include "Version.h"
#include "WidgetsLook.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <exception>

namespace {

// Read with a core application only: answering --help, --version, a mistyped
// option or --export-csv must not need a display, and QApplication aborts
// without one.
console::CommandLine ReadCommandLine(int& argc, char** argv)
{
    QCoreApplication core(argc, argv);
    return console::ParseCommandLine(QCoreApplication::arguments());
}

} // namespace

int main(int argc, char** argv)
{
    const console::CommandLine line = ReadCommandLine(argc, argv);
    if (line.helpShown) {
        std::fputs(line.usage.c_str(), stdout);
        return 0;
    }
    if (line.versionShown) {
        std::fputs(version::VersionText("flightdesk").c_str(), stdout);
        return 0;
    }
    if (!line.error.empty()) {
        std::fprintf(stderr, "flightdesk: %s\n\n%s", line.error.c_str(), line.usage.c_str());
        return 2;
    }
    if (!line.exportIn.empty())
        return console::ExportCsvCommand(line.exportIn, line.exportOut);

    QApplication app(argc, argv);
    platform::ApplyLook(app);
    // The title is the caption of every message box and error report: empty.
    platform::SetApplicationTitle("");
    try {
        console::ConsoleSession session{serial::PortDiscovery(line.ports)};
        console::ConsoleFrame frame(session);
        frame.SetPlotsHook([&frame] { console::ShowPlotsWindow(*frame.Form1->Link, &frame); });
        frame.show();
        // Once the window is up (and its port list filled, the named port first).
        QTimer::singleShot(0, &frame, [&frame, &line] {
            if (!line.record.empty() && frame.StartRecording(line.record))
                frame.Form1->bsSkinButton2Click(nullptr);
            if (!line.replay.empty())
                frame.StartReplay(line.replay);
        });
        return app.exec();
    } catch (const std::exception& error) {
        platform::ShowException(error);
        return 1;
    }
}
