// flightdesk: the configuration console of the NOVALK flight controller.
//
//     flightdesk [--port DEVICE]...
//
// Ports named with --port (a USB adapter, a pseudo-terminal of the simulator)
// are listed first, so the first of them is selected; without them the window
// offers the system's serial ports.
#include "Application.h"
#include "CommandLine.h"
#include "ConsoleSession.h"
#include "MainWindow.h"
#include "Version.h"
#include "WidgetsLook.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstdio>
#include <exception>

namespace {

// Read with a core application only: answering --help, --version or a mistyped
// option must not need a display, and QApplication aborts without one.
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

    QApplication app(argc, argv);
    platform::ApplyLook(app);
    // The title is the caption of every message box and error report: empty.
    platform::SetApplicationTitle("");
    try {
        console::ConsoleSession session{serial::PortDiscovery(line.ports)};
        console::TForm1 form(session);
        form.show();
        return app.exec();
    } catch (const std::exception& error) {
        platform::ShowException(error);
        return 1;
    }
}
