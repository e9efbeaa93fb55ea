#include "PlotsWindowFixture.h"

#include "EventLoopWait.h"
#include "TelemetryCodec.h"

#include <QComboBox>
#include <QTest>

#include <chrono>

namespace plotstest {

using serialtest::WaitUntil;

void PlotsOnPty::SetUp()
{
    window = std::make_unique<plots::PlotsWindow>();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    comm = std::make_unique<serial::TComm>();
    comm->SetBaudRate(115200);
    comm->SetRThreshold(1);
    comm->SetDevicePath(pty.slavePath());
    comm->OnReceiveData = [this](platform::TObject*) {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        const std::int64_t timeUs = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
        decoder.push(comm->ReadInputByte(), [&](const protocol::Telemetry& frame) {
            AddFrame(timeUs, frame);
            ++framesDecoded;
        });
    };
    comm->SetPortOpen(true);
    ASSERT_TRUE(comm->PortOpen()) << ::testing::PrintToString(capture.texts());
}

void PlotsOnPty::TearDown()
{
    if (comm && comm->PortOpen())
        comm->SetPortOpen(false);
    window.reset();
}

std::uint64_t PlotsOnPty::RowsTaken() const
{
    std::uint64_t rows = 0;
    if (window->Buffers().isOpen())
        for (std::size_t s = 0; s < plots::kSourceCount; ++s)
            rows += window->Buffers().ring(plots::Source(s)).pushed();
    return rows;
}

void PlotsOnPty::Send(const std::vector<protocol::Telemetry>& frames)
{
    std::vector<std::uint8_t> bytes;
    for (const protocol::Telemetry& frame : frames) {
        const auto encoded = protocol::EncodeTelemetry(frame);
        bytes.insert(bytes.end(), encoded.bytes.begin(), encoded.bytes.end());
    }
    const std::uint64_t expected = framesDecoded + frames.size();
    pty.writeMaster(bytes);
    ASSERT_TRUE(WaitUntil([&] { return framesDecoded >= expected; })) << "the frames did not reach the window";
}

void PlotsOnPty::AddFrame(std::int64_t timeUs, const protocol::Telemetry& frame)
{
    window->AddFrame(timeUs, frame);
    MarkRedraws();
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
    plots::PlotRow* fifth = Row(plots::PlotsWindow::RowCount - 1);
    const auto choice = std::find(plots::kFifthPlotChoices.begin(), plots::kFifthPlotChoices.end(), group);
    fifth->choice()->setCurrentIndex(int(choice - plots::kFifthPlotChoices.begin()));
    EXPECT_EQ(fifth->group(), group);
    return fifth;
}

} // namespace plotstest
