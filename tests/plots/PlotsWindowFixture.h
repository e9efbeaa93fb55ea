#pragma once
// The plots window on the offscreen platform, fed as flightdesk feeds it: the
// test plays the controller on a pseudo-terminal, the console link reads the
// other end through TComm and hands every decoded frame, with its receive time,
// to the window it opened for View → Plots. A replay goes through the same link.
#include "Comm.h"
#include "ConsoleLink.h"
#include "ConsoleSession.h"
#include "Messages.h"
#include "PlotRow.h"
#include "PlotsFeed.h"
#include "PlotsWindow.h"
#include "PtyPair.h"
#include "StripChart.h"
#include "Telemetry.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace plotstest {

using plots::Group;

class PlotsOnPty : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the frames to the port and waits until the link has decoded them all.
    void Send(const std::vector<protocol::Telemetry>& frames);
    // Feeds the frames to the link as a replay does, all at one recorded time.
    void Replay(std::int64_t timeUs, const std::vector<protocol::Telemetry>& frames);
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
    std::uint64_t FramesDecoded() const;
    console::PlotsFeed* Feed() const { return window->findChild<console::PlotsFeed*>(); }

    platform::MessageCapture capture;
    serialtest::PtyPair pty;
    console::ConsoleSession session{serial::PortDiscovery({}, [] { return std::vector<std::string>{}; })};
    std::unique_ptr<serial::TComm> comm;
    std::unique_ptr<console::ConsoleLink> link;
    std::unique_ptr<QWidget> consoleWindow; // stands for the console window that owns the plots window
    plots::PlotsWindow* window = nullptr;

private:
    std::vector<int> redrawsMarked_;
};

} // namespace plotstest
