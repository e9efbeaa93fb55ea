#pragma once
// The console's link to the controller, free of widgets: which port it talks
// to and in what state, the receive path from the port's read to decoded
// frames, and what happens when the adapter is unplugged.
//
//     TComm (Comm1) ──read──► ConsoleLink ──frame──► the window (OnFrame)
//                                  │   ├──► frame taps (plots)
//                                  │   └──► bytes taps (recording), event taps
//     a recording ───Feed────────► ┘  the same decoder, the same display
//
// Link loss: when the port's device goes away, the port is already closed and
// released; the link counts as lost, not idle: it looks for the same port (the
// same path, or the same USB adapter by serial number, which may come back
// under another name) once a second and reconnects by itself. The user's own
// Disconnect, another port chosen, or "stop waiting" end the wait.
//
// Everything runs on the GUI thread.
#include "ConsoleSession.h"
#include "PortListModel.h"
#include "TapList.h"
#include "Telemetry.h"

#include <QObject>

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

class QTimer;

namespace serial {
class TComm;
}

namespace console {

enum class LinkState {
    Idle,      // no port open, nothing awaited
    Connected, // the port is open and read
    Lost,      // the port's device went away; its return is awaited
    Replaying, // a recording is being fed; no port is open
};

// What the event taps hear, in the order it happened.
enum class LinkEvent : std::uint8_t { Connected, Lost, Reconnected, Disconnected };

// Counts since the user's last Connect (a reconnect after a loss goes on
// counting), or since a replay began.
struct LinkStatistics {
    std::array<std::uint64_t, 13> frames{}; // accepted frames per type 0xA0..0xAC
    std::uint64_t bytes = 0;                // every byte read
    std::uint64_t discardedBytes = 0;       // bytes that were not part of an accepted frame
    std::int64_t lastFrameUs = -1;          // link time of the newest frame; -1 before the first
    int linkLosses = 0;
};

class ConsoleLink : public QObject {
    Q_OBJECT
public:
    // How often a lost port is looked for: at most once a second.
    static constexpr int ReconnectIntervalMs = 1000;

    using FrameTap = std::function<void(std::int64_t timeUs, const protocol::Telemetry& frame)>;
    using BytesTap = std::function<void(std::int64_t timeUs, std::span<const std::uint8_t> bytes)>;
    using EventTap = std::function<void(std::int64_t timeUs, LinkEvent event, const std::string& port)>;

    ConsoleLink(ConsoleSession& session, serial::TComm& comm, QObject* parent = nullptr);

    // The link's clock: microseconds of a monotonic clock. Live bytes carry the
    // time they were read.
    static std::int64_t NowUs();

    // --- connecting ---
    // Opens the port; the port component shows why when it cannot. True when open.
    bool Connect(const serial::PortInfo& port);
    // The user's own Disconnect: closes the port; nothing is awaited.
    void Disconnect();
    // Gives up waiting for a lost port.
    void StopWaiting();
    // Tries the lost port at once, as a Connect the user asked for: a failure is
    // shown, and the wait goes on. True when open again.
    bool RetryNow();
    // A recording is about to be fed: the port is closed and nothing awaited.
    void BeginReplay();
    void EndReplay();

    LinkState State() const { return state_; }
    // The port connected or awaited (after a loss, the one that went away).
    const serial::PortInfo& Port() const { return port_; }
    const LinkStatistics& Statistics() const { return statistics_; }

    // --- receiving ---
    // One read of the port: Comm1's receive event forwards here.
    void ReceiveFromPort();
    // Bytes read elsewhere (a recording), at their time, through the same path.
    void Feed(std::int64_t timeUs, std::span<const std::uint8_t> bytes);

    // --- who listens ---
    // The window: every accepted frame, shown at once.
    FrameTap OnFrame;
    // The state or the port changed.
    std::function<void()> OnStateChange;

    // Further listeners, each until removed; none costs anything when absent.
    int AddFrameTap(FrameTap tap);
    int AddBytesTap(BytesTap tap);
    int AddEventTap(EventTap tap);
    void RemoveTap(int id);

private:
    bool Open(const std::string& path, bool showFailures);
    void DeviceLost();
    void LookForLostPort();
    void Reconnected(const serial::PortInfo& port);
    void SetState(LinkState state);
    void Tell(LinkEvent event);
    void Deliver(std::int64_t timeUs, std::span<const std::uint8_t> bytes);
    void FrameAccepted(std::int64_t timeUs, const protocol::Telemetry& frame);

    ConsoleSession& session_;
    serial::TComm& comm_;
    QTimer* reconnect_;
    LinkState state_ = LinkState::Idle;
    serial::PortInfo port_;
    LinkStatistics statistics_;
    std::uint64_t bytesSinceFrame_ = 0;

    int nextTapId_ = 1;
    TapList<std::int64_t, const protocol::Telemetry&> frameTaps_;
    TapList<std::int64_t, std::span<const std::uint8_t>> bytesTaps_;
    TapList<std::int64_t, LinkEvent, const std::string&> eventTaps_;
};

} // namespace console
