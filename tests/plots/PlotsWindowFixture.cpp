/*
 * Drives the plots window through a real serial path. SetUp opens TComm on the pseudo-terminal's
 * slave end behind a ConsoleLink, shows the plots window with a bare widget as its console, and
 * then taps every decoded frame to note each plot's redraw count. Send writes encoded frames to
 * the master end and waits on the link's frame statistics. Replay skips the port and feeds bytes
 * with a given time. MarkRedraws and WaitForRedraw pair up to wait for a fresh paint, and
 * RowShowing switches the fifth row when no other row shows a group.
 */
#include "PlotsWindowFixture.h"

#include "EventLoopWait.h"
#include "TelemetryCodec.h"

#include <QComboBox>
#include <QTest>

namespace plotstest {

using serialtest::WaitUntil;

void PlotsOnPty::SetUp()
{
    comm = std::make_unique<serial::TComm>();
    comm->SetBaudRate(115200);
    comm->SetRThreshold(1);
    link = std::make_unique<console::ConsoleLink>(session, *comm);
    // Received bytes reach the link only through this handler, which has the link read the port.
    comm->OnReceiveData = [this](platform::TObject*) { link->ReceiveFromPort(); };
    ASSERT_TRUE(link->Connect(serial::PortInfo::OfPath(pty.slavePath())))
        << ::testing::PrintToString(capture.texts());
    consoleWindow = std::make_unique<QWidget>();
    window = console::ShowPlotsWindow(*link, consoleWindow.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // After the window's own tap: every frame the window took is noted.
    link->AddFrameTap([this](std::int64_t, const protocol::Telemetry&) { MarkRedraws(); });
}

void PlotsOnPty::TearDown()
{
    // `link` is still null when SetUp stopped before creating it.
    if (link)
        link->Disconnect();
    // The console widget, which was handed to ShowPlotsWindow as the plots window's owner, goes
    // before the link the window was shown for.
    consoleWindow.reset();
    link.reset();
}

std::uint64_t PlotsOnPty::RowsTaken() const
{
    std::uint64_t rows = 0;
    // Closed buffers count as no rows. Open, the counts of every source ring are summed.
    if (window->Buffers().isOpen())
        for (std::size_t s = 0; s < plots::kSourceCount; ++s)
            rows += window->Buffers().ring(plots::Source(s)).pushed();
    return rows;
}

std::uint64_t PlotsOnPty::FramesDecoded() const
{
    std::uint64_t frames = 0;
    for (const std::uint64_t count : link->Statistics().frames)
        frames += count;
    return frames;
}

namespace {

std::vector<std::uint8_t> Encoded(const std::vector<protocol::Telemetry>& frames)
{
    std::vector<std::uint8_t> bytes;
    for (const protocol::Telemetry& frame : frames) {
        const auto encoded = protocol::EncodeTelemetry(frame);
        bytes.insert(bytes.end(), encoded.bytes.begin(), encoded.bytes.end());
    }
    return bytes;
}

} // namespace

void PlotsOnPty::Send(const std::vector<protocol::Telemetry>& frames)
{
    // The target is taken before writing: the wait ends once the link's decoded totals have grown
    // by the number of frames sent.
    const std::uint64_t expected = FramesDecoded() + frames.size();
    pty.writeMaster(Encoded(frames));
    ASSERT_TRUE(WaitUntil([&] { return FramesDecoded() >= expected; })) << "the link did not decode the frames";
}

void PlotsOnPty::Replay(std::int64_t timeUs, const std::vector<protocol::Telemetry>& frames)
{
    link->Feed(timeUs, Encoded(frames));
}

void PlotsOnPty::MarkRedraws()
{
    redrawsMarked_.clear();
    for (int i = 0; i < plots::PlotsWindow::RowCount; ++i)
        redrawsMarked_.push_back(Chart(i)->redrawCount());
}

void PlotsOnPty::WaitForRedraw(int row)
{
    ASSERT_TRUE(WaitUntil([&] {
        for (int i = 0; i < plots::PlotsWindow::RowCount; ++i)
            if ((row < 0 || row == i) && Chart(i)->redrawCount() <= redrawsMarked_[std::size_t(i)])
                return false;
        return true;
    })) << "the plots were not redrawn";
}

plots::PlotRow* PlotsOnPty::RowShowing(Group group)
{
    for (int i = 0; i < plots::PlotsWindow::RowCount; ++i)
        if (Row(i)->group() == group)
            return Row(i);
    // No row shows the group, so the fifth row is switched to it by its index in the fifth plot's
    // choices.
    plots::PlotRow* fifth = Row(plots::PlotsWindow::RowCount - 1);
    const auto choice = std::find(plots::kFifthPlotChoices.begin(), plots::kFifthPlotChoices.end(), group);
    fifth->choice()->setCurrentIndex(int(choice - plots::kFifthPlotChoices.begin()));
    EXPECT_EQ(fifth->group(), group);
    return fifth;
}

} // namespace plotstest
