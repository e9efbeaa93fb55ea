#pragma once
// `fwloader --flash`: checks the firmware, flashes every port in parallel (one
// PortFlasher each), turns Ctrl-C and SIGTERM into a cancel that reaches every
// board mid-upload, and answers with one exit status (ExitCodes.h).
#include "CommandLine.h"
#include "VaComm.h"

#include <cstdio>

namespace uploader {

struct FlashStreams {
    std::FILE* out = stdout;
    std::FILE* err = stderr;
    bool terminal = false; // whether `out` is a terminal
};

// Runs on the current thread's event loop (a QCoreApplication is enough) until
// every port is done, and returns the exit status.
int RunFlash(const FlashOptions& options, const FlashStreams& streams,
             serial::DeviceFactory devices = serial::CreateSystemDevice);

} // namespace uploader
