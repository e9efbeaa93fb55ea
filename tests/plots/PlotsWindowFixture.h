#pragma once
// The plots window on the offscreen platform, fed as the console feeds it: the
// test plays the controller on a pseudo-terminal, TComm polls the other end,
// the decoder finds the frames and each goes to the window with its receive time.
#include "Comm.h"
#include "Messages.h"
#include "PlotRow.h"
#include "PlotsWindow.h"
#include "PtyPair.h"
#include "StripChart.h"
#include "Telemetry.h"
#include "TelemetryDecoder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace plotstest {

using plots::Group;

class PlotsOnPty : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the frames to the port and waits until they have all been handed to the window.
    void Send(const std::vector<protocol::Telemetry>& frames);
    // Hands a frame to the window as the link would.
    void AddFrame(std::int64_t timeUs, const protocol::Telemetry& frame);
    // Notes how often each plot has been drawn; every frame does so too.
    void MarkRedraws();
    // Waits until every plot (or the one in `row`) has been drawn again since the last note.
    void WaitForRedraw(int row = -1);

    plots::PlotRow* Row(int index) { return window->Row(index); }
    plots::StripChart* Chart(int index) { return window->Row(index)->chart(); }
    // The row that shows `group`; the fifth is switched to it when needed.
    plots::PlotRow* RowShowing(Group group);
    // The rows every plotted frame has reached: all rows of all sources.
    std::uint64_t RowsTaken() const;

    platform::MessageCapture capture;
    serialtest::PtyPair pty;
    std::unique_ptr<serial::TComm> comm;
    protocol::TelemetryDecoder decoder;
    std::uint64_t framesDecoded = 0;
    std::unique_ptr<plots::PlotsWindow> window;

private:
    std::vector<int> redrawsMarked_;
};

} // namespace plotstest
