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
#include "ConsoleFrame.h"
#include "ConsoleSession.h"
#include "ExportCsvCommand.h"
#include "WidgetsLook.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <exception>

namespace {

struct Options {
    std::vector<std::string> ports;
    QString record;
    QString replay;
    QString exportIn;
    QString exportOut;
    QString error;
};

// Read with a core application only: --help, a mistyped option and
// --export-csv must not need a display, and QApplication aborts without one.
Options ReadOptions(int& argc, char** argv)
{
    QCoreApplication core(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("NOVALK flight controller console"));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("port"), QStringLiteral("List DEVICE first in the port list (repeatable)."),
                      QStringLiteral("DEVICE")});
    parser.addOption({QStringLiteral("record"),
                      QStringLiteral("Connect to the --port DEVICE at start and record its telemetry to FILE."),
                      QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("replay"), QStringLiteral("Replay the recording FILE in the window."),
                      QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("export-csv"),
                      QStringLiteral("Write the telemetry of the recording IN to the CSV file OUT, without a window."),
                      QStringLiteral("IN")});
    parser.addPositionalArgument(QStringLiteral("OUT"), QStringLiteral("With --export-csv: the CSV file to write."),
                                 QStringLiteral("[OUT]"));
    parser.process(core);

    Options options;
    for (const QString& port : parser.values(QStringLiteral("port")))
        options.ports.push_back(port.toStdString());
    options.record = parser.value(QStringLiteral("record"));
    options.replay = parser.value(QStringLiteral("replay"));
    options.exportIn = parser.value(QStringLiteral("export-csv"));
    const QStringList positional = parser.positionalArguments();
    if (!options.exportIn.isEmpty()) {
        if (positional.size() != 1)
            options.error = QStringLiteral("--export-csv needs the recording and the CSV file: "
                                           "flightdesk --export-csv IN.nvlog OUT.csv");
        else
            options.exportOut = positional.front();
    } else if (!positional.isEmpty()) {
        options.error = QStringLiteral("'%1' is not an option; the CSV file goes after --export-csv IN.nvlog")
                            .arg(positional.front());
    } else if (!options.record.isEmpty() && !options.replay.isEmpty()) {
        options.error = QStringLiteral("--record and --replay cannot be used together");
    } else if (!options.record.isEmpty() && options.ports.empty()) {
        options.error = QStringLiteral("--record needs --port DEVICE: the port to connect to and record");
    }
    if (!options.error.isEmpty())
        options.error += QStringLiteral("\n\n") + parser.helpText();
    return options;
}

} // namespace

int main(int argc, char** argv)
{
    const Options options = ReadOptions(argc, argv);
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "flightdesk: %s", qPrintable(options.error));
        return 2;
    }
    if (!options.exportIn.isEmpty())
        return console::ExportCsvCommand(options.exportIn.toStdString(), options.exportOut.toStdString());

    QApplication app(argc, argv);
    platform::ApplyLook(app);
    // The title is the caption of every message box and error report: empty.
    platform::SetApplicationTitle("");
    try {
        console::ConsoleSession session{serial::PortDiscovery(options.ports)};
        console::ConsoleFrame frame(session);
        frame.show();
        // Once the window is up (and its port list filled, the named port first).
        QTimer::singleShot(0, &frame, [&frame, &options] {
            if (!options.record.isEmpty() && frame.StartRecording(options.record.toStdString()))
                frame.Form1->bsSkinButton2Click(nullptr);
            if (!options.replay.isEmpty())
                frame.StartReplay(options.replay.toStdString());
        });
        return app.exec();
    } catch (const std::exception& error) {
        platform::ShowException(error);
        return 1;
    }
}
