// fwloader: the firmware uploader of the NOVALK flight controller.
//
//     fwloader [--port DEVICE]... [FIRMWARE.fcu]
//     fwloader --flash FIRMWARE.fcu --port DEVICE [--port DEVICE]... [options]
//     fwloader --list | --help | --version
//
// Without --flash the window offers the system's serial ports and waits for
// the user to choose a port and a firmware file. Everything but the window
// runs without a display: the command line is read before any GUI exists.
#include "Application.h"
#include "CommandLine.h"
#include "ExitCodes.h"
#include "FlashRun.h"
#include "MainWindow.h"
#include "PortList.h"
#include "Version.h"
#include "WidgetsLook.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstdio>
#include <exception>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

QStringList Arguments(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

bool StandardOutputIsTerminal()
{
#ifdef _WIN32
    return false;
#else
    return isatty(STDOUT_FILENO) == 1;
#endif
}

int RunWindow(int argc, char** argv, const uploader::CommandLine& line)
{
    QApplication app(argc, argv);
    platform::ApplyLook(app);
    try {
        uploader::TForm1 form{serial::PortDiscovery(line.ports)};
        if (!line.firmwarePath.empty())
            form.Flow->ChooseFirmware(line.firmwarePath);
        form.show();
        return app.exec();
    } catch (const std::exception& error) {
        platform::ShowException(error);
        return 1;
    }
}

} // namespace

int main(int argc, char** argv)
{
    const uploader::CommandLine line = uploader::ParseCommandLine(Arguments(argc, argv));
    if (!line.error.empty()) {
        std::fprintf(stderr, "fwloader: %s\n\n%s", line.error.c_str(), line.usage.c_str());
        return uploader::exitcode::Usage;
    }
    switch (line.mode) {
    case uploader::RunMode::Help:
        std::fputs(line.usage.c_str(), stdout);
        return 0;
    case uploader::RunMode::Version:
        std::fputs(version::VersionText("fwloader").c_str(), stdout);
        return 0;
    case uploader::RunMode::List: {
        QCoreApplication app(argc, argv);
        std::fputs(uploader::FormatPortList(serial::ListSystemSerialPortInfos()).c_str(), stdout);
        return 0;
    }
    case uploader::RunMode::Flash: {
        QCoreApplication app(argc, argv);
        return uploader::RunFlash(line.flash, {stdout, stderr, !line.flash.json && StandardOutputIsTerminal()});
    }
    case uploader::RunMode::Window:
        break;
    }
    return RunWindow(argc, argv, line);
}
