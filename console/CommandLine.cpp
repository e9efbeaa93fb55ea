/*
 * Turns the program's arguments into a CommandLine. A QCommandLineParser is set up with help,
 * version, --port, --record, --replay, --export-csv and one optional positional OUT. The values
 * are then copied into the struct and checked together by Conflict. Every outcome comes back as a
 * CommandLine and none as an exception: a parse error or a conflict fills error and keeps the
 * usage, and help or version sets its flag and stops there. exportOut is filled last, once
 * Conflict has let the line through.
 */
#include "CommandLine.h"

#include <QCommandLineParser>

namespace console {

namespace {

// Why the options cannot be used together, or nothing when they can.
std::string Conflict(const CommandLine& line, const QStringList& positional)
{
    // --export-csv takes IN as its own value, so OUT must be the only positional argument; none or
    // two both give this message. With --export-csv set, the checks below are not reached.
    if (!line.exportIn.empty())
        return positional.size() == 1 ? std::string()
                                      : "--export-csv needs the recording and the CSV file: "
                                        "flightdesk --export-csv IN.nvlog OUT.csv";
    // Without --export-csv any positional argument is refused; only the first is named, e.g.
    // "flightdesk a.csv b" names 'a.csv'.
    if (!positional.isEmpty())
        return "flightdesk takes no file or other argument: '" + positional.front().toStdString() +
               "' is not an option (a CSV file goes after --export-csv IN.nvlog)";
    if (!line.record.empty() && !line.replay.empty())
        return "--record and --replay cannot be used together";
    // --record needs a port to connect to: "flightdesk --record a.nvlog" alone is refused.
    if (!line.record.empty() && line.ports.empty())
        return "--record needs --port DEVICE: the port to connect to and record";
    return {};
}

} // namespace

CommandLine ParseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("NOVALK flight controller console"));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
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

    CommandLine line;
    // Taken before parsing, so every CommandLine returned, with an error or not, carries the
    // usage.
    line.usage = parser.helpText().toStdString();
    if (!parser.parse(arguments)) {
        line.error = parser.errorText().toStdString();
        return line;
    }
    // Asked for help or the version, the answer is all, whatever else was typed.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        line.helpShown = true;
        return line;
    }
    if (parser.isSet(version)) {
        line.versionShown = true;
        return line;
    }
    // values() returns the --port options in the order typed, so the first typed ends up first in
    // the list.
    for (const QString& port : parser.values(QStringLiteral("port")))
        line.ports.push_back(port.toStdString());
    // value() gives an empty string for an option not given; Conflict and the callers read an
    // empty field as "not asked for".
    line.record = parser.value(QStringLiteral("record")).toStdString();
    line.replay = parser.value(QStringLiteral("replay")).toStdString();
    line.exportIn = parser.value(QStringLiteral("export-csv")).toStdString();
    const QStringList positional = parser.positionalArguments();
    // A refused line is a fresh CommandLine, so no half-filled ports or file names reach the
    // caller, only usage and error.
    if (std::string conflict = Conflict(line, positional); !conflict.empty()) {
        CommandLine refused;
        refused.usage = line.usage;
        refused.error = std::move(conflict);
        return refused;
    }
    // Conflict let an --export-csv line through only with exactly one positional argument, so
    // front() has an entry.
    if (!line.exportIn.empty())
        line.exportOut = positional.front().toStdString();
    return line;
}

} // namespace console
