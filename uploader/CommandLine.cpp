/*
 * Turns the program's arguments into a CommandLine: one of five run modes, the window's ports and
 * firmware path or the FlashOptions for --flash, an error text and the full usage text.
 * ParseCommandLine registers the options held in Options and lets QCommandLineParser split the
 * arguments. It then picks the mode by precedence (help, version, list, flash, and the window when
 * none is set) and hands the rest to ParseFlash or ParseWindow. Each of these records at most one
 * problem in line.error.
 */
#include "CommandLine.h"

#include "ExitCodes.h"
#include "UploadExplanations.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace uploader {

namespace {

// Placed before Qt's option list in Usage, taking the place of the usage line Qt writes itself.
const char* const Synopsis =
    "Usage: fwloader [--port DEVICE]... [FIRMWARE.fcu]\n"
    "       fwloader --flash FIRMWARE.fcu --port DEVICE [--port DEVICE]... [options]\n"
    "       fwloader --list | --help | --version\n"
    "\n"
    "NOVALK flight controller firmware uploader. Without --flash the window opens.\n"
    "With --flash no window opens and no display is needed: the boot loader on each\n"
    "port is answered and sent the firmware, all ports in parallel.\n";

// Options that only mean something with --flash.
const char* const FlashOnly[] = {"wait", "json", "quiet", "verbose", "loop"};

// The names given here are what the lookups and the FlashOnly list rely on; renaming an option
// means renaming it there too.
struct Options {
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help and exit.")};
    QCommandLineOption version{QStringLiteral("version"), QStringLiteral("Show the version and exit.")};
    QCommandLineOption port{QStringLiteral("port"),
                            QStringLiteral("A serial port: listed first in the window, or flashed with --flash "
                                           "(repeatable: several ports flash in parallel)."),
                            QStringLiteral("DEVICE")};
    QCommandLineOption flash{QStringLiteral("flash"), QStringLiteral("Flash FIRMWARE without a window."),
                             QStringLiteral("FIRMWARE")};
    // The default "30" is what value() returns when --wait is absent, so ParseWait always has text
    // to read, while isSet still reports false.
    QCommandLineOption wait{QStringLiteral("wait"),
                            QStringLiteral("How long to wait for each port to appear and its boot loader to "
                                           "greet (default 30; 0 waits forever)."),
                            QStringLiteral("SECONDS"), QStringLiteral("30")};
    QCommandLineOption json{QStringLiteral("json"),
                            QStringLiteral("One JSON object per line on standard output, nothing else there.")};
    QCommandLineOption quiet{{QStringLiteral("q"), QStringLiteral("quiet")}, QStringLiteral("Print only the result.")};
    QCommandLineOption verbose{{QStringLiteral("v"), QStringLiteral("verbose")},
                               QStringLiteral("Print the boot loader's texts and every block too.")};
    QCommandLineOption loop{QStringLiteral("loop"),
                            QStringLiteral("Production: after each board, flash the next one that greets on the "
                                           "same port, until interrupted; a count at the end.")};
    QCommandLineOption list{QStringLiteral("list"),
                            QStringLiteral("List the serial ports with their descriptions and serial numbers.")};
};

std::string Usage(QCommandLineParser& parser)
{
    // Qt's own text starts with its synopsis line; ours says more.
    QString options = parser.helpText();
    // Qt's help text begins with its own usage line and description; keeping it from "Options:" on
    // drops them. If "Options:" is missing (-1) or at index 0, the text is kept whole.
    const qsizetype at = options.indexOf(QStringLiteral("Options:"));
    if (at > 0)
        options = options.mid(at);
    return std::string(Synopsis) + "\n" + options.toStdString() + "\n" + exitcode::Table;
}

// Accepts only a whole number from 0 up: "30" gives 30 and "0" gives 0 (wait forever). "-5", "1.5"
// and "abc" return false and leave seconds as it was.
bool ParseWait(const QString& text, int& seconds)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 0)
        return false;
    seconds = value;
    return true;
}

// Fills every FlashOptions field first, then runs the checks in a fixed order and keeps only the
// first that fails. For example, --flash fw.fcu with no --port reports the missing port even if
// --quiet and --verbose are both given. The firmware path stays as typed.
void ParseFlash(QCommandLineParser& parser, const Options& o, CommandLine& line)
{
    FlashOptions& flash = line.flash;
    flash.firmwarePath = parser.value(o.flash).toStdString();
    for (const QString& port : parser.values(o.port))
        flash.ports.push_back(port.toStdString());
    flash.json = parser.isSet(o.json);
    flash.quiet = parser.isSet(o.quiet);
    flash.verbose = parser.isSet(o.verbose);
    flash.loop = parser.isSet(o.loop);
    // An empty path can still arrive after a successful parse, as from --flash= with nothing after
    // it.
    if (flash.firmwarePath.empty())
        line.error = "--flash wants a firmware file.";
    else if (flash.ports.empty())
        line.error = "--flash wants at least one --port DEVICE.";
    else if (!parser.positionalArguments().isEmpty())
        line.error = "With --flash the firmware is the one after --flash; unexpected argument '" +
                     parser.positionalArguments().front().toStdString() + "'.";
    else if (flash.quiet && flash.verbose)
        line.error = "--quiet and --verbose contradict each other.";
    else if (!ParseWait(parser.value(o.wait), flash.waitSeconds))
        line.error = "--wait wants a whole number of seconds from 0, not '" + parser.value(o.wait).toStdString() + "'.";
}

void ParseWindow(QCommandLineParser& parser, const Options& o, CommandLine& line)
{
    // Any option meant for --flash ends window parsing with an error naming the first one found in
    // FlashOnly's order.
    for (const char* name : FlashOnly) {
        if (parser.isSet(QString::fromLatin1(name))) {
            line.error = std::string("--") + name + " is an option of --flash.";
            return;
        }
    }
    for (const QString& port : parser.values(o.port))
        line.ports.push_back(port.toStdString());
    // At most one positional argument is accepted. It becomes the firmware path only when
    // FirmwareFileProblem returns an empty text, and is then stored absolute: fw.fcu, run from
    // /home/u, becomes /home/u/fw.fcu.
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1) {
        line.error = "Only one firmware file can be sent at a time.";
        return;
    }
    if (positional.size() == 1) {
        const std::string problem = FirmwareFileProblem(positional.front().toStdString());
        if (!problem.empty()) {
            line.error = problem;
            return;
        }
        line.firmwarePath = QFileInfo(positional.front()).absoluteFilePath().toStdString();
    }
}

} // namespace

CommandLine ParseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    // Compacted short options let -qv mean -q -v. A single-dash word such as -flash is split into
    // the short options f, l, a, s and h, and so fails to parse.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    const Options o;
    parser.addOptions({o.help, o.version, o.port, o.flash, o.wait, o.json, o.quiet, o.verbose, o.loop, o.list});
    parser.addPositionalArgument(QStringLiteral("firmware"), QStringLiteral("The firmware file for the window."),
                                 QStringLiteral("[FIRMWARE.fcu]"));

    CommandLine line;
    // Filled before parsing so that even an early error return carries the usage.
    line.usage = Usage(parser);
    // Unknown options and missing option values end here with Qt's error text, and the mode stays
    // Window.
    if (!parser.parse(arguments)) {
        line.error = parser.errorText().toStdString();
        return line;
    }
    // Help outranks every other option, so --help --flash x shows the help without checking the
    // flash arguments.
    if (parser.isSet(o.help)) {
        line.mode = RunMode::Help;
        line.helpShown = true;
        return line;
    }
    if (parser.isSet(o.version)) {
        line.mode = RunMode::Version;
        return line;
    }
    if (parser.isSet(o.list)) {
        line.mode = RunMode::List;
        // Only --flash or a positional argument makes --list an error; the mode stays List either
        // way.
        if (parser.isSet(o.flash) || !parser.positionalArguments().isEmpty())
            line.error = "--list stands alone.";
        return line;
    }
    if (parser.isSet(o.flash)) {
        line.mode = RunMode::Flash;
        ParseFlash(parser, o, line);
        return line;
    }
    ParseWindow(parser, o, line);
    return line;
}

} // namespace uploader
