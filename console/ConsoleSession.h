#pragma once
// The console-wide objects that exist before the window and live until the
// process ends: the port scan, the command frame being sent, the bytes of the
// current read, the connected flag and the telemetry decoder, whose sync window
// lives for the whole run (it is never reset, not even across reconnects).
#include "PortListModel.h"
#include "TelemetryDecoder.h"

#include <cstdint>
#include <vector>

namespace console {

struct ConsoleSession {
    explicit ConsoleSession(serial::PortDiscovery ports) : Ports(std::move(ports)) {}

    // Stands where the port list and the registry reader stood: the ports on
    // offer, the selected one, and hot-plug while no port is open.
    serial::PortListModel Ports;
    // The command frame being sent; the window's creation gives it four bytes.
    std::vector<std::uint8_t> FrameBuffer;
    // The bytes of the current read.
    std::vector<std::uint8_t> ReceiveBuffer;
    // 1 while a port is open: after a Connect that opened it, until Disconnect
    // or the loss of its device.
    int PortConnected = 0;
    protocol::TelemetryDecoder Decoder;
};

} // namespace console
