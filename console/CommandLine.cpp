#include "CommandLine.h"

#include <QCommandLineParser>

namespace console {

CommandLine ParseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("NOVALK flight controller console"));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addOption({QStringLiteral("port"), QStringLiteral("List DEVICE first in the port list (repeatable)."),
                      QStringLiteral("DEVICE")});

    CommandLine line;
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
    if (const QStringList stray = parser.positionalArguments(); !stray.isEmpty()) {
        line.error = "flightdesk takes no file or other argument: '" + stray.front().toStdString() + "'";
        return line;
    }
    for (const QString& port : parser.values(QStringLiteral("port")))
        line.ports.push_back(port.toStdString());
    return line;
}

} // namespace console
