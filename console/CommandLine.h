#pragma once
// flightdesk's command line:
//
//     flightdesk [--port DEVICE]... [--record FILE | --replay FILE]
//     flightdesk --export-csv IN.nvlog OUT.csv
//
// Ports named with --port come first in the port list, so the first of them is
// selected. --record connects to that port at start and records its telemetry
// (for unattended runs); --replay plays a recording back in the window;
// --export-csv writes a recording's telemetry as CSV without a window. The line
// is read before any window exists, so that --help, --version, a mistyped
// option and --export-csv need no display. New options go here: one line in
// the parser and one field in CommandLine.
#include <QStringList>

#include <string>
#include <vector>

namespace console {

struct CommandLine {
    std::vector<std::string> ports;
    std::string record;    // --record FILE
    std::string replay;    // --replay FILE
    std::string exportIn;  // --export-csv IN OUT
    std::string exportOut;
    bool helpShown = false;    // --help: the usage was the whole answer
    bool versionShown = false; // --version: the version text was the whole answer
    std::string error;         // not empty when the line cannot be used
    std::string usage;
};

// Parses the arguments (the program's name first). Needs a QCoreApplication for
// the program's name in the usage, but no window system.
CommandLine ParseCommandLine(const QStringList& arguments);

} // namespace console
