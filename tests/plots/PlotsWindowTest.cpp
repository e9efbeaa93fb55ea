// The plots window fed through a pseudo-terminal: what it draws, pause and
// resume, the legend, the value ranges, the PNG, and that closed it takes nothing.
#include "PlotsWindowFixture.h"

#include "EventLoopWait.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <chrono>
#include <cmath>
#include <string>

namespace plotstest {
namespace {

using namespace protocol;
using serialtest::WaitUntil;

// Flight with every plotted quantity moving, `seconds` long from `start`.
std::vector<Telemetry> Flight(int frames, int start = 0)
{
    // Each step adds five frames, one of each type, following sin(i × 0.05). A second call with
    // `start` continues the same curves; Flight(40) gives 200 frames.
    std::vector<Telemetry> stream;
    for (int i = start; i < start + frames; ++i) {
        const float s = float(std::sin(i * 0.05));
        stream.push_back(AttitudeTelemetry{20 * s, -10 * s, 90 + 45 * s});
        stream.push_back(GyroTelemetry{5 * s, -3 * s, s});
        stream.push_back(AccelerometerTelemetry{0.3 * s, -0.2 * s, 9.8 + 0.5 * s});
        stream.push_back(MagnetometerTelemetry{0.4 * s, -0.2 * s, 0.3 + 0.1 * s});
        stream.push_back(AltitudeTelemetry{int(500 + 300 * s), int(-40 * s), 12});
    }
    return stream;
}

struct SeriesCase {
    const char* name;
    Group group;
    std::vector<Telemetry> frames;
    std::vector<double> newest; // each series of the group, in legend order
};
void PrintTo(const SeriesCase& c, std::ostream* os) { *os << c.name; }

class SeriesFromThePort : public PlotsOnPty, public ::testing::WithParamInterface<SeriesCase> {};

TEST_P(SeriesFromThePort, DrawTheValuesTheLinkDecoded)
{
    // The row is chosen before the frames are sent, so a switched fifth row is already showing the
    // group when they arrive.
    plots::PlotRow* row = RowShowing(GetParam().group);
    Send(GetParam().frames);
    // The frame tap noted the redraw counts at the last frame, so this waits for a paint that
    // includes it.
    WaitForRedraw();
    plots::StripChart* chart = row->chart();
    ASSERT_EQ(chart->seriesCount(), int(GetParam().newest.size()));
    for (int i = 0; i < chart->seriesCount(); ++i) {
        ASSERT_GT(chart->sampleCount(i), 0) << chart->seriesName(i).toStdString();
        // lastSample gives (time, value); only the value is checked.
        EXPECT_NEAR(chart->lastSample(i).second, GetParam().newest[std::size_t(i)], 1e-4)
            << chart->seriesName(i).toStdString();
    }
}

const double Motor121 = 121 * 38 * 0.0104;
const double Motor7 = 7 * 38 * 0.0104;
INSTANTIATE_TEST_SUITE_P(
    EachPlot, SeriesFromThePort,
    ::testing::Values(
        SeriesCase{"Attitude", Group::Attitude, {AttitudeTelemetry{12.5f, -5.25f, 45}}, {12.5, -5.25, 45}},
        SeriesCase{"Gyro", Group::Gyro, {GyroTelemetry{1.5f, -2.25f, 0.75f}}, {1.5, -2.25, 0.75}},
        SeriesCase{"Accelerometer", Group::Accelerometer, {AccelerometerTelemetry{0.03, -0.02, 9.81}},
                   {0.03, -0.02, 9.81}},
        SeriesCase{"Magnetometer", Group::Magnetometer, {MagnetometerTelemetry{0.42, -0.23, 0.31}},
                   {0.42, -0.23, 0.31}},
        SeriesCase{"AltitudeAndClimb", Group::AltitudeAndClimb, {AltitudeTelemetry{1520, -35, 12}}, {1520, -35}},
        SeriesCase{"Battery", Group::Battery, {BatteryHeadingTelemetry{11.8, 1, 2}}, {11.8}},
        SeriesCase{"RcChannels", Group::RcChannels,
                   {Channels1To3Telemetry{1620, 1480, 1350}, Channels4To6Telemetry{1510, 1999, 1000}},
                   {1620, 1480, 1350, 1510, 1999, 1000}},
        SeriesCase{"Motors", Group::Motors,
                   {ReceiverTelemetry{1, 10.5, Motor121, Motor7},
                    MotorsTelemetry{{Motor7, Motor121, 0, Motor7, Motor121, 0}}},
                   {Motor121, Motor7, Motor7, Motor121, 0, Motor7, Motor121, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// A replay hands over frames at their recorded times, faster than they came;
// playing it again from the start begins a new time line.
TEST_F(PlotsOnPty, ReplayedFramesAreDrawnAtTheirRecordedTimes)
{
    // 201 frames, 50 ms apart in recorded time, run from 0 to 10 s after the recording's start.
    link->BeginReplay();
    const std::int64_t recordedStartUs = 3'600'000'000; // an hour into the recording
    for (int i = 0; i <= 200; ++i)
        Replay(recordedStartUs + i * 50'000, {AttitudeTelemetry{float(i), 0, 0}}); // 20 a second
    WaitForRedraw();
    plots::StripChart* attitude = Chart(0);
    // The last frame, i = 200, sits at 200 × 0.05 = 10 s with value 200, and the range spans 0 to
    // 10.
    EXPECT_EQ(attitude->lastSample(0), std::make_pair(10.0, 200.0));
    EXPECT_EQ(attitude->timeRange(), std::make_pair(0.0, 10.0));

    // 20 ms after the start is earlier than the newest time of 10 s, so a new time line starts.
    // The old samples go, and this frame is at time 0.
    Replay(recordedStartUs + 20'000, {AttitudeTelemetry{-1, 0, 0}}); // played again from the start
    WaitForRedraw();
    EXPECT_EQ(attitude->sampleCount(0), 1);
    EXPECT_EQ(attitude->lastSample(0), std::make_pair(0.0, -1.0));
}

TEST_F(PlotsOnPty, ScrollsToKeepTheChosenTimeWindowUpToTheNewestFrame)
{
    // 701 frames 0.1 s apart put the newest at 70 s.
    for (int i = 0; i <= 700; ++i)
        Replay(i * 100'000, {GyroTelemetry{float(i), 0, 0}}); // 70 s at 10 a second
    // Index 2 of the time window choice selects 30 s, so the window becomes 70 − 30 = 40 to 70.
    window->findChild<QComboBox*>(QStringLiteral("timeWindowChoice"))->setCurrentIndex(2); // 30 s
    WaitForRedraw();
    // Every row, the ones without gyro data included, shares the same time range.
    for (int i = 0; i < plots::PlotsWindow::RowCount; ++i)
        EXPECT_EQ(Chart(i)->timeRange(), std::make_pair(40.0, 70.0)) << i;
    // One sample before the window is kept so that the curve enters at its edge.
    EXPECT_NEAR(Chart(1)->sampleCount(0), 301 + 10, 1);
}

TEST_F(PlotsOnPty, PauseFreezesTheDrawnRangeWhileFramesKeepComing)
{
    // 200 frames over the port, then a paint that includes them.
    Send(Flight(40));
    WaitForRedraw();
    auto* pause = window->findChild<QPushButton*>(QStringLiteral("pauseButton"));
    QTest::mouseClick(pause, Qt::LeftButton);
    ASSERT_TRUE(window->Paused());
    EXPECT_EQ(pause->text(), "Resume");
    const auto frozenRange = Chart(0)->timeRange();
    const int frozenSamples = Chart(0)->sampleCount(0);
    const int redraws = Chart(0)->redrawCount();

    const std::uint64_t taken = RowsTaken();
    Send(Flight(40, 40));
    // 40 steps of five plotted frames each: 200 rows are still buffered while paused.
    EXPECT_EQ(RowsTaken(), taken + 40 * 5); // still buffered
    // Redraws come at most 30 times a second, about 33.3 ms apart, so 170 ms leaves room for five.
    QTest::qWait(5 * 34);          // room for redraws that must not come
    EXPECT_EQ(Chart(0)->redrawCount(), redraws);
    EXPECT_EQ(Chart(0)->timeRange(), frozenRange);
    EXPECT_EQ(Chart(0)->sampleCount(0), frozenSamples);

    // Paused, the wheel zooms the time axis of every plot at once.
    QWidget* canvas = Chart(2)->findChild<QWidget*>();
    // A wheel delta of (0, 120) is one notch forward, sent at the middle of the third plot's
    // canvas.
    const QPointF middle(canvas->width() / 2.0, canvas->height() / 2.0);
    QWheelEvent wheel(middle, canvas->mapToGlobal(middle), {}, {0, 120}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(canvas, &wheel);
    const auto zoomed = Chart(2)->timeRange();
    // Forward zooms in, so the span shrinks, and the other plots follow the same range.
    EXPECT_LT(zoomed.second - zoomed.first, frozenRange.second - frozenRange.first);
    for (int i = 0; i < plots::PlotsWindow::RowCount; ++i)
        EXPECT_EQ(Chart(i)->timeRange(), zoomed) << i;

    // Marked before Resume, so the wait below asks for a paint made after it.
    MarkRedraws();
    QTest::mouseClick(pause, Qt::LeftButton); // Resume: back to live, with what came meanwhile
    EXPECT_FALSE(window->Paused());
    EXPECT_EQ(pause->text(), "Pause");
    WaitForRedraw();
    EXPECT_GT(Chart(0)->sampleCount(0), frozenSamples);
    // Back to live, the span is the 10 s time window again and the zoom is dropped.
    EXPECT_EQ(Chart(0)->timeRange().second - Chart(0)->timeRange().first, 10.0);
}

TEST_F(PlotsOnPty, LiveTheWheelDoesNotMoveThePlots)
{
    Send(Flight(10));
    WaitForRedraw();
    const auto range = Chart(0)->timeRange();
    QWidget* canvas = Chart(0)->findChild<QWidget*>();
    const QPointF middle(canvas->width() / 2.0, canvas->height() / 2.0);
    QWheelEvent wheel(middle, canvas->mapToGlobal(middle), {}, {0, 120}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(canvas, &wheel);
    // Live, the wheel is ignored and the range is unchanged.
    EXPECT_EQ(Chart(0)->timeRange(), range);
}

TEST_F(PlotsOnPty, TheLegendSwitchesASeriesOffAndOnAndTheChoiceIsKept)
{
    plots::PlotRow* motors = RowShowing(Group::Motors);
    // The third and fourth values become M1 = 90 and M2 = 10.
    Send({ReceiverTelemetry{0, 10, 90, 10}});
    WaitForRedraw();
    plots::StripChart* chart = motors->chart();
    const auto clickLegend = [&](int series) { QTest::mouseClick(chart->legendEntry(series), Qt::LeftButton); };
    const auto fullRange = chart->valueRange();
    clickLegend(0); // M1, the higher
    EXPECT_FALSE(chart->seriesVisible(0));
    EXPECT_FALSE(chart->legendEntry(0)->isChecked());
    EXPECT_TRUE(chart->seriesVisible(1));
    Send({ReceiverTelemetry{0, 10, 90, 10}});
    WaitForRedraw();
    // With M1 off, only M2 (10) scales the plot, so its top falls below the one that had to reach
    // 90.
    EXPECT_LT(chart->valueRange().second, fullRange.second) << "a series switched off still scales the plot";

    // Moving the fifth row to another group and back keeps the same chart object, so the hidden
    // series must survive the switch.
    RowShowing(Group::Battery);
    RowShowing(Group::Motors);
    EXPECT_FALSE(chart->seriesVisible(0)) << "the choice was lost with the fifth plot's";
    EXPECT_FALSE(chart->legendEntry(0)->isChecked());
    clickLegend(0);
    EXPECT_TRUE(chart->seriesVisible(0));
}

TEST_F(PlotsOnPty, ValueRangesAreAutomaticOrFixedPerPlot)
{
    // Row 0 sees roll −40 then 30. The gyro frame feeds row 1 and does not widen row 0.
    Send({AttitudeTelemetry{-40, 20, 10}, GyroTelemetry{100, -100, 0}, AttitudeTelemetry{30, 0, 0}});
    WaitForRedraw();
    const auto fitted = Chart(0)->valueRange();
    EXPECT_LT(fitted.first, -40);
    EXPECT_GT(fitted.second, 30);
    // The fitted range keeps a margin beyond −40 and 30, yet stays under 80 wide against a data
    // span of 70.
    EXPECT_LT(fitted.second - fitted.first, 80);

    plots::PlotRow* attitude = Row(0);
    attitude->autoRange()->setChecked(false);
    // Unchecking auto range freezes the fitted pair until the spin boxes change it.
    EXPECT_EQ(Chart(0)->valueRange(), fitted) << "fixing the range starts from the one shown";
    attitude->rangeLow()->setValue(-180);
    attitude->rangeHigh()->setValue(180);
    // 170 lies inside −180 to 180, so the fixed range holds.
    Send({AttitudeTelemetry{170, 0, 0}});
    WaitForRedraw();
    EXPECT_EQ(Chart(0)->valueRange(), std::make_pair(-180.0, 180.0));
    EXPECT_NE(Chart(1)->valueRange(), std::make_pair(-180.0, 180.0)) << "each plot has its own range";

    MarkRedraws();
    attitude->autoRange()->setChecked(true);
    // No frame follows, so only row 0, whose range changed, is expected to draw again; waiting on
    // every row would not end.
    WaitForRedraw(0);
    EXPECT_GT(Chart(0)->valueRange().second, 170);
    EXPECT_LT(Chart(0)->valueRange().second, 190);
    // Refitted to data that now reaches 170, while the lowest roll is still −40.
    EXPECT_GT(Chart(0)->valueRange().first, -60);
}

TEST_F(PlotsOnPty, RedrawsAtMostThirtyTimesASecondHoweverFastFramesCome)
{
    QElapsedTimer clock;
    clock.start();
    std::int64_t timeUs = 0;
    const int redrawsBefore = Chart(0)->redrawCount();
    // Each pass sends 100 frames, 800 µs apart in recorded time.
    while (clock.elapsed() < 500) { // frames in a tight loop, far faster than the line
        for (int i = 0; i < 100; ++i)
            Replay(timeUs += 800, {AttitudeTelemetry{float(i), 0, 0}});
        // Lets the redraw timer fire between batches; without this, no redraw could happen at all.
        QCoreApplication::processEvents();
    }
    const double seconds = clock.elapsed() / 1000.0;
    const int redraws = Chart(0)->redrawCount() - redrawsBefore;
    EXPECT_GT(redraws, 0);
    // The limit is RedrawsPerSecond times the elapsed seconds, plus one for a paint at the very
    // start.
    EXPECT_LE(redraws, plots::PlotsWindow::RedrawsPerSecond * seconds + 1);
}

// A picture of the plots as shown: every plot, at its size on the screen, with
// the curves in it. The build folder keeps one for a person to look at.
TEST_F(PlotsOnPty, SavesThePlotsAsAPngPicture)
{
    RowShowing(Group::Motors);
    // 500 steps, 20 ms apart, cover ten seconds. Each step adds motor frames to the five flight
    // frames, so every motor curve moves.
    for (int i = 0; i < 500; ++i) { // ten seconds of flight, as a replay hands them over
        const double s = std::sin(i * 0.05), c = std::cos(i * 0.03);
        const std::int64_t timeUs = i * 20'000;
        std::vector<Telemetry> frames = Flight(1, i);
        frames.push_back(ReceiverTelemetry{1, 10.5, 50 + 10 * s, 50 - 10 * c});
        frames.push_back(MotorsTelemetry{{50 + 5 * c, 50 - 5 * s, 60 + 5 * s, 40 - 5 * c, 55 + 8 * s, 45 - 8 * c}});
        Replay(timeUs, frames);
    }
    WaitForRedraw();

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("plots.png"));
    ASSERT_TRUE(window->SavePng(path));
    QImage picture(path);
    ASSERT_FALSE(picture.isNull());
    // The saved picture is the charts stacked: one chart wide and as tall as all of them together.
    int height = 0;
    for (int i = 0; i < plots::PlotsWindow::RowCount; ++i)
        height += Chart(i)->height();
    EXPECT_EQ(picture.size(), QSize(Chart(0)->width(), height));

    // Curves in each series' colour, in the strip of its plot, left of the legend.
    int top = 0;
    // Each plot's strip is scanned except its rightmost 140 pixels, so legend swatches are not
    // taken for curves.
    for (int i = 0; i < plots::PlotsWindow::RowCount; ++i) {
        QSet<QRgb> colours;
        for (int y = top; y < top + Chart(i)->height(); ++y)
            for (int x = 0; x < picture.width() - 140; ++x)
                colours.insert(picture.pixel(x, y) & 0xFFFFFF);
        for (std::size_t s = 0; s < std::size_t(Chart(i)->seriesCount()); ++s)
            EXPECT_TRUE(colours.contains(plots::SeriesColour(s).rgb() & 0xFFFFFF)) << "plot " << i << " series " << s;
        top += Chart(i)->height();
    }
    // Copies for a person to look at, written to paths set by the build.
    EXPECT_TRUE(picture.save(QStringLiteral(FD_PLOTS_PNG))) << FD_PLOTS_PNG;
    EXPECT_TRUE(window->grab().save(QStringLiteral(FD_PLOTS_WINDOW_PNG))) << FD_PLOTS_WINDOW_PNG;

    // The File menu saves with Ctrl+S.
    EXPECT_EQ(window->SaveAction()->shortcut(), QKeySequence(QKeySequence::Save));
}

TEST_F(PlotsOnPty, AFileThatCannotBeWrittenIsReportedNotLost)
{
    // The folder does not exist, so saving fails and exactly one message names the path.
    EXPECT_FALSE(window->SavePng(QStringLiteral("/nonexistent-folder/plots.png")));
    ASSERT_EQ(capture.messages().size(), 1u);
    EXPECT_NE(capture.texts().front().find("/nonexistent-folder/plots.png"), std::string::npos);
}

TEST_F(PlotsOnPty, ClosedItLeavesTheLinkAndDrawsNothingAndOpenedAgainItStartsAfresh)
{
    ASSERT_TRUE(Feed()->Subscribed());
    Send(Flight(20));
    WaitForRedraw();
    // Closing unsubscribes the feed, closes the buffers and empties every chart.
    window->close();
    EXPECT_FALSE(Feed()->Subscribed());
    EXPECT_FALSE(window->Buffers().isOpen());
    const int redraws = Chart(0)->redrawCount();
    for (int i = 0; i < plots::PlotsWindow::RowCount; ++i)
        EXPECT_EQ(Chart(i)->sampleCount(0), 0) << i;

    Send(Flight(20, 20)); // frames still come on the port
    // The same 170 ms, room for five redraws at the 30-a-second pace.
    QTest::qWait(5 * 34); // room for redraws that must not come
    EXPECT_EQ(Chart(0)->redrawCount(), redraws);
    EXPECT_FALSE(window->Buffers().isOpen());

    // View → Plots again: the same window, with its choices, from now on.
    EXPECT_EQ(console::ShowPlotsWindow(*link, consoleWindow.get()), window);
    ASSERT_TRUE(Feed()->Subscribed());
    ASSERT_TRUE(window->Buffers().isOpen());
    // Reopened buffers start empty, so the frames sent while closed left no rows.
    EXPECT_EQ(RowsTaken(), 0u);
    Send(Flight(5));
    WaitForRedraw();
    // Flight(5) carries five attitude frames, which give five samples in row 0.
    EXPECT_EQ(Chart(0)->sampleCount(0), 5);
}

} // namespace
} // namespace plotstest
