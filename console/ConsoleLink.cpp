#include "ConsoleLink.h"

#include "Comm.h"
#include "TelemetryFrame.h"

#include <QTimer>

#include <chrono>

namespace console {


ConsoleLink::ConsoleLink(ConsoleSession& session, serial::TComm& comm, QObject* parent)
    : QObject(parent), session_(session), comm_(comm), reconnect_(new QTimer(this))
{
    setObjectName(QStringLiteral("ConsoleLink"));
    reconnect_->setInterval(ReconnectIntervalMs);
    connect(reconnect_, &QTimer::timeout, this, [this] { LookForLostPort(); });
    comm_.OnDeviceLost = [this](platform::TObject*) { DeviceLost(); };
    session_.Ports.SetWatching(true);
}

std::int64_t ConsoleLink::NowUs()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// --- connecting ---

// "COM1" … "COM15" select the port by number; any other name is a device path
// (the system's ports are listed by their device names).
bool ConsoleLink::Open(const std::string& path, bool showFailures)
{
    if (const std::optional<int> n = serial::ComPortNumberOf(path))
        comm_.SetCommPort(static_cast<serial::TComPortNumber>(*n - 1));
    else
        comm_.SetDevicePath(serial::DevicePathOf(path));
    if (showFailures)
        comm_.SetPortOpen(true);
    else
        comm_.TryOpen();
    return comm_.PortOpen();
}

bool ConsoleLink::Connect(const serial::PortInfo& port)
{
    StopWaiting();
    if (state_ == LinkState::Connected)
        Disconnect();
    if (!Open(port.path, true))
        return false;
    port_ = port;
    statistics_ = {};
    bytesSinceFrame_ = 0;
    session_.PortConnected = 1;
    SetState(LinkState::Connected);
    Tell(LinkEvent::Connected);
    return true;
}

void ConsoleLink::Disconnect()
{
    reconnect_->stop();
    session_.Ports.KeepListed({});
    comm_.SetPortOpen(false);
    session_.PortConnected = 0;
    if (state_ == LinkState::Connected)
        Tell(LinkEvent::Disconnected);
    if (state_ != LinkState::Replaying)
        SetState(LinkState::Idle);
}

void ConsoleLink::StopWaiting()
{
    if (state_ != LinkState::Lost)
        return;
    reconnect_->stop();
    session_.Ports.KeepListed({});
    SetState(LinkState::Idle);
}

bool ConsoleLink::RetryNow()
{
    if (state_ != LinkState::Lost)
        return false;
    if (!Open(port_.path, true))
        return false;
    Reconnected(port_);
    return true;
}

void ConsoleLink::BeginReplay()
{
    StopWaiting();
    Disconnect();
    // The counts describe the replay from its start, as they describe a port from its Connect.
    statistics_ = {};
    bytesSinceFrame_ = 0;
    SetState(LinkState::Replaying);
}

void ConsoleLink::EndReplay()
{
    if (state_ == LinkState::Replaying)
        SetState(LinkState::Idle);
}

// The port component has closed and released the port already, so the system
// can give the adapter back its name when it returns.
void ConsoleLink::DeviceLost()
{
    if (state_ != LinkState::Connected)
        return;
    session_.PortConnected = 0;
    ++statistics_.linkLosses;
    session_.Ports.KeepListed(port_.path);
    SetState(LinkState::Lost);
    Tell(LinkEvent::Lost);
    reconnect_->start();
}

// The same adapter may come back under another name (ttyUSB0 → ttyUSB1): its
// serial number finds it, where the system gives one; else the same path.
// The attempt is quiet: a port that is not back yet is no news.
void ConsoleLink::LookForLostPort()
{
    serial::PortInfo candidate = port_;
    if (const auto adapter = session_.Ports.FindAdapter(port_.serialNumber))
        candidate = *adapter;
    if (Open(candidate.path, false))
        Reconnected(candidate);
}

void ConsoleLink::Reconnected(const serial::PortInfo& port)
{
    reconnect_->stop();
    port_ = port;
    session_.PortConnected = 1;
    session_.Ports.KeepListed({});
    session_.Ports.Update();
    session_.Ports.SelectPath(port_.path);
    SetState(LinkState::Connected);
    Tell(LinkEvent::Reconnected);
}

void ConsoleLink::SetState(LinkState state)
{
    state_ = state;
    // The port list follows adapters while no port is open.
    session_.Ports.SetWatching(state_ != LinkState::Connected);
    if (OnStateChange)
        OnStateChange();
}

void ConsoleLink::Tell(LinkEvent event) { eventTaps_.Call(NowUs(), event, port_.path); }

// --- receiving ---

void ConsoleLink::ReceiveFromPort()
{
    session_.ReceiveBuffer = comm_.ReadInputByte();
    // A read that found the device gone has closed the port and hands back
    // the previous read's bytes: they were shown already.
    if (!comm_.PortOpen())
        return;
    Deliver(NowUs(), session_.ReceiveBuffer);
}

void ConsoleLink::Feed(std::int64_t timeUs, std::span<const std::uint8_t> bytes) { Deliver(timeUs, bytes); }

void ConsoleLink::Deliver(std::int64_t timeUs, std::span<const std::uint8_t> bytes)
{
    statistics_.bytes += bytes.size();
    bytesTaps_.Call(timeUs, bytes);
    for (const std::uint8_t byte : bytes) {
        ++bytesSinceFrame_;
        if (auto frame = session_.Decoder.push(byte))
            FrameAccepted(timeUs, *frame);
    }
}

void ConsoleLink::FrameAccepted(std::int64_t timeUs, const protocol::Telemetry& frame)
{
    constexpr std::uint64_t frameSize = protocol::kTelemetryFrameSize;
    if (bytesSinceFrame_ > frameSize)
        statistics_.discardedBytes += bytesSinceFrame_ - frameSize;
    bytesSinceFrame_ = 0;
    ++statistics_.frames[frame.index()];
    statistics_.lastFrameUs = timeUs;
    if (OnFrame)
        OnFrame(timeUs, frame);
    frameTaps_.Call(timeUs, frame);
}

// --- listeners ---

int ConsoleLink::AddFrameTap(FrameTap tap)
{
    frameTaps_.Add(nextTapId_, std::move(tap));
    return nextTapId_++;
}

int ConsoleLink::AddBytesTap(BytesTap tap)
{
    bytesTaps_.Add(nextTapId_, std::move(tap));
    return nextTapId_++;
}

int ConsoleLink::AddEventTap(EventTap tap)
{
    eventTaps_.Add(nextTapId_, std::move(tap));
    return nextTapId_++;
}

void ConsoleLink::RemoveTap(int id)
{
    frameTaps_.Remove(id);
    bytesTaps_.Remove(id);
    eventTaps_.Remove(id);
}

} // namespace console
