#pragma once
// flightdesk's command line:
//
//     flightdesk [--port DEVICE]...
//
// Ports named with --port come first in the port list, so the first of them is
// selected. It is read before any window exists, so that --help, --version and
// a mistyped option need no display. New options go here: one line in the
// parser and one field in CommandLine.
#include <QStringList>

#include <string>
#include <vector>

namespace console {

struct CommandLine {
    std::vector<std::string> ports;
    bool helpShown = false;    // --help: the usage was the whole answer
    bool versionShown = false; // --version: the version text was the whole answer
    std::string error;         // not empty when the line cannot be used
    std::string usage;
};

// Parses the arguments (the program's name first). Needs a QCoreApplication for
// the program's name in the usage, but no window system.
CommandLine ParseCommandLine(const QStringList& arguments);

} // namespace console
