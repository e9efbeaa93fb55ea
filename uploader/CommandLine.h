#pragma once
// fwloader's command line:
//
//     fwloader [--port DEVICE]... [FIRMWARE.fcu]                 the window
//     fwloader --flash FIRMWARE.fcu --port DEVICE [--port DEVICE]... [options]
//     fwloader --list | --help | --version
//
// For the window, ports named with --port come first in the port list, so the
// first of them is selected; a firmware path is taken as if chosen in the file
// dialog. With --flash no window opens and no display is needed: each port is
// flashed, in parallel, and the exit status says how it went (ExitCodes.h).
#include <QStringList>

#include <string>
#include <vector>

namespace uploader {

enum class RunMode { Window, Flash, List, Help, Version };

struct FlashOptions {
    std::string firmwarePath; // as given; checked when the flashing starts
    std::vector<std::string> ports;
    int waitSeconds = 30;     // for a port to appear and its boot loader to greet; 0: forever
    bool json = false;        // one JSON object per line on standard output
    bool quiet = false;       // the result only
    bool verbose = false;     // the boot loader's texts and every block too
    bool loop = false;        // flash board after board on each port until interrupted
};

struct CommandLine {
    RunMode mode = RunMode::Window;
    std::vector<std::string> ports; // the window's
    std::string firmwarePath;       // the window's: full path, empty when none was given
    FlashOptions flash;
    bool helpShown = false;         // --help: the usage was the whole answer
    std::string error;              // not empty when the line cannot be used (exit status 2)
    std::string usage;
};

// Parses the arguments (the program's name first). For the window a firmware
// file that does not exist is an error: the dialog would not have let the user
// choose it.
CommandLine ParseCommandLine(const QStringList& arguments);

} // namespace uploader
