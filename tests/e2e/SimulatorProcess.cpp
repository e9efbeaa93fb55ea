/*
 * Runs the simulator as a child process whose link lives in a temporary folder the object owns.
 * Start launches it with --link pointing into that folder plus the caller's options, then blocks
 * until it prints the link path as its first line. Restart kills it and starts again with the
 * remembered options. The destructor asks it to end with SIGTERM and falls back to SIGKILL. Output
 * and error share one stream, which Output accumulates across calls, so diagnostics keep earlier
 * text.
 */
#include "SimulatorProcess.h"

#include <QDeadlineTimer>
#include <QTest>

namespace e2e {

SimulatorProcess::~SimulatorProcess()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate(); // SIGTERM: it closes the line and removes its link
    if (!process_.waitForFinished(10000)) {
        process_.kill();
        process_.waitForFinished(10000);
    }
}

bool SimulatorProcess::Start(const QStringList& options, std::string& error)
{
    if (!folder_.isValid()) {
        error = "no private folder: " + folder_.errorString().toStdString();
        return false;
    }
    options_ = options;
    // Merged, so anything the simulator prints before its link line, such as an error, lands in
    // the text Output returns.
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(QStringLiteral(NOVALK_SIM_PATH),
                   QStringList{QStringLiteral("--link"), folder_.filePath(QStringLiteral("link"))} + options);
    // One deadline covers both the start and the first line, so the two waits together stay within
    // StartDeadline (30 s).
    const QDeadlineTimer deadline(StartDeadline);
    if (!process_.waitForStarted(static_cast<int>(deadline.remainingTime()))) {
        error = "novalk-sim did not start: " + process_.errorString().toStdString();
        return false;
    }
    // waitForReadyRead can return with only part of a line, so the loop runs until a whole line is
    // buffered or the deadline expires.
    while (!process_.canReadLine()) {
        if (deadline.hasExpired() || !process_.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            error = "novalk-sim did not print its link; it said: " + Output();
            return false;
        }
    }
    link_ = process_.readLine().trimmed().toStdString();
    return true;
}

void SimulatorProcess::Kill()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    // Collected into output_ before the kill, so Output still holds what it said.
    Output();
    process_.kill();
    process_.waitForFinished(10000);
}

bool SimulatorProcess::Restart(std::string& error)
{
    Kill();
    // Drained again before process_ is started anew with the options kept from the last Start.
    Output();
    return Start(options_, error);
}

std::string SimulatorProcess::PathOf(const char* name) const
{
    return folder_.filePath(QString::fromLatin1(name)).toStdString();
}

bool SimulatorProcess::WaitForExit(std::chrono::milliseconds deadline)
{
    return QTest::qWaitFor([this] { return process_.state() == QProcess::NotRunning; },
                           static_cast<int>(deadline.count()));
}

std::string SimulatorProcess::Output()
{
    output_ += process_.readAll().toStdString();
    return output_;
}

} // namespace e2e
