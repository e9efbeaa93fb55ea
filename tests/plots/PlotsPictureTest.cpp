// Writes flightdesk as a person sees it with View → Plots open: the console
// connected to a port, ten seconds of simulated flight, and the plots window
// over it (the README shows the picture).
#include "ConsoleFrame.h"
#include "ControllerSettings.h"
#include "EventLoopWait.h"
#include "FlightModel.h"
#include "Messages.h"
#include "PlotRow.h"
#include "PlotsFeed.h"
#include "PlotsWindow.h"
#include "PtyPair.h"
#include "StripChart.h"
#include "TelemetryCodec.h"
#include "WidgetsLook.h"

#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace plotstest {
namespace {

TEST(PlotsPicture, WritesThePlotsWindowOverTheConsoleInFlight)
{
    platform::ApplyLook(*qApp);
    platform::MessageCapture noBoxes;
    serialtest::PtyPair pty;
    console::ConsoleSession session{
        serial::PortDiscovery({pty.slavePath()}, [] { return std::vector<std::string>{}; })};
    console::ConsoleFrame frame(session);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    ASSERT_TRUE(serialtest::WaitUntil([&] { return frame.Form1->bsSkinComboBox1->Count() > 0; }));
    frame.Form1->bsSkinButton2Click(nullptr);
    ASSERT_TRUE(frame.Form1->Comm1->PortOpen());

    console::ConsoleLink& link = *frame.Form1->Link;
    plots::PlotsWindow* plotsWindow = console::ShowPlotsWindow(link, &frame);
    plotsWindow->Row(plots::PlotsWindow::RowCount - 1)->choice()->setCurrentIndex(2); // RC channels
    ASSERT_TRUE(QTest::qWaitForWindowExposed(plotsWindow));

    // Ten seconds of the simulator's flight at the line rate, handed to the
    // link with the times the frames would have come at.
    const sim::FlightModel model;
    const sim::SettingsEcho settings = sim::ControllerSettings().echo();
    const double frameSeconds = 9.0 * 10 / 115200;
    for (int i = 0; i * frameSeconds < 10.0; ++i) {
        const double t = i * frameSeconds;
        const auto bytes = protocol::EncodeTelemetry(model.sample(std::size_t(i) % sim::FlightModel::FrameTypes, t, settings)).bytes;
        link.Feed(std::int64_t(t * 1e6), bytes);
    }
    plots::StripChart* lowest = plotsWindow->Row(plots::PlotsWindow::RowCount - 1)->chart();
    const int drawn = lowest->redrawCount();
    ASSERT_TRUE(serialtest::WaitUntil([&] { return lowest->redrawCount() > drawn; }));
    QTest::qWait(100); // the console's own paint, paced

    // The plots window over the lower right of the console, as on a desktop.
    const QImage console = frame.grab().toImage();
    const QImage plots = plotsWindow->grab().toImage();
    const QPoint at(console.width() - 300, 160);
    QImage desktop(std::max(console.width(), at.x() + plots.width()) + 1,
                   std::max(console.height(), at.y() + plots.height()) + 1, QImage::Format_RGB32);
    desktop.fill(QColor(0x3A, 0x4A, 0x5A));
    QPainter painter(&desktop);
    painter.drawImage(0, 0, console);
    painter.drawImage(at, plots);
    painter.setPen(QColor(0x20, 0x20, 0x20));
    painter.drawRect(QRect(at, plots.size()).adjusted(-1, -1, 0, 0));
    painter.end();
    EXPECT_TRUE(desktop.save(QStringLiteral(FD_PLOTS_OVER_CONSOLE_PNG))) << FD_PLOTS_OVER_CONSOLE_PNG;

    frame.Form1->bsSkinButton2Click(nullptr);
}

} // namespace
} // namespace plotstest
