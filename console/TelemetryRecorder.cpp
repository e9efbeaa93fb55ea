/*
 * Records the link's port reads and events through a RecordingWriter. Start builds the header from
 * the line settings and the link's state, adds a bytes tap and an event tap on the link, and
 * starts the timer that polls the writer. Stop, a Disconnected event or a failure found by that
 * poll ends the recording, and End then removes the taps, stops the timer and drops the writer.
 */
#include "TelemetryRecorder.h"

#include "Comm.h"
#include "ProgramInfo.h"

#include <QDateTime>
#include <QTimer>

namespace console {

namespace {

recording::EventKind KindOf(LinkEvent event)
{
    // Disconnected, and any value outside the listed cases, maps to Disconnected.
    switch (event) {
    case LinkEvent::Connected: return recording::EventKind::Connected;
    case LinkEvent::Lost: return recording::EventKind::LinkLost;
    case LinkEvent::Reconnected: return recording::EventKind::Reconnected;
    case LinkEvent::Disconnected: break;
    }
    return recording::EventKind::Disconnected;
}

recording::LineSettings LineOf(const serial::TComm& comm)
{
    recording::LineSettings line;
    line.baudRate = static_cast<std::uint32_t>(comm.BaudRate());
    // Derives the bit count from the enum's position, so position 3 gives 8 bits; this needs the
    // enum to list 5 to 8 bits in order.
    line.dataBits = static_cast<std::uint8_t>(5 + static_cast<int>(comm.DataBits()));
    constexpr char parities[] = {'N', 'O', 'E', 'M', 'S'};
    // The parity enum's position indexes N, O, E, M, S, so the enum must keep that order and hold
    // no more than five values.
    line.parity = parities[static_cast<int>(comm.Parity())];
    // The format knows one and two stop bits; one and a half counts as two.
    line.stopBits = comm.StopBits() == serial::TStopBits::SB1 ? 1 : 2;
    return line;
}

} // namespace

std::string DefaultRecordingName()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("'novalk-'yyyyMMdd-HHmmss'.nvlog'")).toStdString();
}

TelemetryRecorder::TelemetryRecorder(ConsoleLink& link, const serial::TComm& comm, QObject* parent)
    : QObject(parent), link_(link), comm_(comm), status_(new QTimer(this))
{
    status_->setInterval(StatusIntervalMs);
    connect(status_, &QTimer::timeout, this, [this] { CheckWriter(); });
}

TelemetryRecorder::~TelemetryRecorder()
{
    // The taps are registered only while recording; otherwise End has already removed them.
    if (writer_) {
        link_.RemoveTap(bytesTap_);
        link_.RemoveTap(eventTap_);
    }
}

void TelemetryRecorder::Start(const std::filesystem::path& file)
{
    // If the writer's constructor throws after this, no taps are added and the recorder stays
    // idle.
    Stop();
    recording::RecordingHeader header;
    header.startUtcUs = recording::UtcNowUs();
    header.line = LineOf(comm_);
    // The port is named only while a port is open.
    if (link_.State() == LinkState::Connected || link_.State() == LinkState::Lost)
        header.portName = link_.Port().path;
    header.programVersion = ProgramNameAndVersion();
    startUs_ = ConsoleLink::NowUs();
    writer_ = std::make_unique<recording::RecordingWriter>(file, header, startUs_);
    file_ = file;
    lastFileBytes_ = writer_->bytesWritten();
    // Only what a port read: replayed bytes pass the same tap.
    bytesTap_ = link_.AddBytesTap([this](std::int64_t timeUs, std::span<const std::uint8_t> bytes) {
        // Bytes that pass the tap while a recording is replaying are not written again.
        if (link_.State() != LinkState::Replaying)
            writer_->AppendData(timeUs, bytes);
    });
    eventTap_ = link_.AddEventTap(
        [this](std::int64_t timeUs, LinkEvent event, const std::string& port) { Record(timeUs, event, port); });
    status_->start();
    if (OnChange)
        OnChange();
}

void TelemetryRecorder::Record(std::int64_t timeUs, LinkEvent event, const std::string& port)
{
    // The Disconnected mark is written before Stop closes the file, so it is the recording's last
    // event.
    writer_->AppendEvent(timeUs, KindOf(event), port);
    if (event == LinkEvent::Disconnected)
        Stop();
}

void TelemetryRecorder::Stop()
{
    if (!writer_)
        return;
    writer_->Stop();
    // Read before End, which destroys the writer.
    const bool failed = writer_->failed();
    const std::string error = writer_->error();
    End();
    if (failed && OnFailed)
        OnFailed(error);
}

void TelemetryRecorder::CheckWriter()
{
    if (!writer_)
        return;
    lastFileBytes_ = writer_->bytesWritten();
    if (writer_->failed())
        Stop();
}

void TelemetryRecorder::End()
{
    link_.RemoveTap(bytesTap_);
    link_.RemoveTap(eventTap_);
    status_->stop();
    // Keeps the final size so FileBytes can still report it after writer_ is gone.
    lastFileBytes_ = writer_->bytesWritten();
    writer_.reset();
    if (OnChange)
        OnChange();
}

std::uint64_t TelemetryRecorder::FileBytes() const { return writer_ ? writer_->bytesWritten() : lastFileBytes_; }

std::int64_t TelemetryRecorder::ElapsedUs() const { return writer_ ? ConsoleLink::NowUs() - startUs_ : 0; }

} // namespace console
