/*
 * Writes each flash event as one compact JSON object on its own line. Event builds the shared
 * "event" and "port" fields, each method adds its own keys, and Emit serialises the object,
 * appends the newline and flushes. Rates, times and durations go through Rounded. Byte counts are
 * passed as qint64.
 */
#include "JsonReport.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace uploader {

namespace {

QJsonObject Event(const char* name, const std::string& port)
{
    return {{QStringLiteral("event"), QString::fromLatin1(name)}, {QStringLiteral("port"), QString::fromStdString(port)}};
}

void Emit(std::FILE* out, const QJsonObject& object)
{
    // Compact output holds no newline inside, so the one appended after it is the only one, and
    // each line parses on its own.
    const QByteArray line = QJsonDocument(object).toJson(QJsonDocument::Compact);
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), out);
    std::fputc('\n', out);
    // Flushing after every line lets a program reading a pipe see each event as it happens rather
    // than when a buffer fills.
    std::fflush(out);
}

// Tenths are plenty for a rate or a time, and keep the lines short.
double Rounded(double value) { return std::round(value * 10) / 10; }

} // namespace

void JsonReport::Waiting(const std::string& port, int waitSeconds)
{
    QJsonObject e = Event("waiting", port);
    // 0 here means the wait has no limit.
    e[QStringLiteral("wait_s")] = waitSeconds;
    Emit(out_, e);
}

void JsonReport::Connected(const std::string& port) { Emit(out_, Event("connected", port)); }

void JsonReport::Handshake(const std::string& port) { Emit(out_, Event("handshake", port)); }

void JsonReport::Start(const std::string& port, const std::string& file, int64_t size, const std::string& sha256)
{
    QJsonObject e = Event("start", port);
    e[QStringLiteral("file")] = QString::fromStdString(file);
    e[QStringLiteral("size")] = static_cast<qint64>(size);
    e[QStringLiteral("sha256")] = QString::fromStdString(sha256);
    Emit(out_, e);
}

void JsonReport::Progress(const std::string& port, const ProgressInfo& progress)
{
    QJsonObject e = Event("progress", port);
    e[QStringLiteral("bytes")] = static_cast<qint64>(progress.bytes);
    e[QStringLiteral("total")] = static_cast<qint64>(progress.total);
    e[QStringLiteral("percent")] = progress.percent;
    // One decimal place: 1234.56 bytes per second becomes 12345.6, rounds to 12346 and is written
    // as 1234.6.
    e[QStringLiteral("bytes_per_s")] = Rounded(progress.bytesPerSecond);
    e[QStringLiteral("eta_s")] = Rounded(progress.etaSeconds);
    Emit(out_, e);
}

// The coded log line is dropped; only the explanation goes into "message".
void JsonReport::Retry(const std::string& port, int errorCode, int errorCount, const std::string&,
                       const std::string& explanation)
{
    QJsonObject e = Event("retry", port);
    e[QStringLiteral("code")] = errorCode;
    e[QStringLiteral("count")] = errorCount;
    e[QStringLiteral("message")] = QString::fromStdString(explanation);
    Emit(out_, e);
}

void JsonReport::Done(const std::string& port, const DoneInfo& done)
{
    QJsonObject e = Event("done", port);
    e[QStringLiteral("ok")] = done.ok;
    e[QStringLiteral("exit_code")] = done.exitCode;
    // Covers this board from the start of its wait: 12.36 seconds is written as 12.4.
    e[QStringLiteral("seconds")] = Rounded(done.seconds);
    e[QStringLiteral("message")] = QString::fromStdString(done.message);
    Emit(out_, e);
}

void JsonReport::Summary(const std::string& port, int flashed, int failed)
{
    QJsonObject e = Event("summary", port);
    e[QStringLiteral("flashed")] = flashed;
    e[QStringLiteral("failed")] = failed;
    Emit(out_, e);
}

} // namespace uploader
