// The window paints only what changed, many times a second, and some of what
// changes lies beneath a neighbour's edge: what it shows after a run of such
// paints must be what it shows painted afresh, pixel for pixel. And what paints
// the controls that follow the telemetry, in one pass for all of them, must show
// what those controls show painting themselves.
#include "ConsoleWindowFixture.h"
#include "FieldPainter.h"
#include "ScreenPictures.h"

#include <QImage>

#include <string>

namespace consoletest {
namespace {

// Frames that move every quantity the window draws: the instruments, the
// gauges and sliders, the flight-mode captions, the fields.
std::vector<Bytes> FlightMoment(int step)
{
    const auto w = [step](int base, int change) { return std::uint16_t(base + step * change); };
    return {
        WordsFrame(0xA0, w(18000, 1250), w(18000, -520), w(18000, 4512)),
        WordsFrame(0xA1, w(30012, 7), w(29995, -3), w(30003, 5)),
        WordsFrame(0xA2, w(1620 * 12, 900), w(1480 * 12, -700), w(1350 * 12, 1100)),
        WordsFrame(0xA3, w(1510 * 12, -800), w(1120 * 12, 2600), w(1900 * 12, -2400)),
        WordsFrame(0xA5, 118, w(4000, 5300), w(4000, 5300)),
        WordsFrame(0xA8, w(142, 9), w(77, -4), w(131, 6)),
        WordsFrame(0xA9, w(1003, 11), w(998, -13), w(1981, 17)),
        PayloadFrame(0xAC, {std::uint8_t(121 + step), 119, std::uint8_t(117 - step), 122, 0, 0}),
    };
}

// "" when the pictures are the same, otherwise how many pixels differ and where the first is.
std::string Difference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return "the pictures differ in size";
    int differing = 0;
    QPoint first;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && differing++ == 0)
                first = QPoint(x, y);
    if (differing == 0)
        return "";
    return std::to_string(differing) + " pixels differ, the first at " + std::to_string(first.x()) + "," +
           std::to_string(first.y());
}

TEST_F(ConnectedConsole, WhatIsShownAfterPaintingTheChangesIsTheWindowPaintedAfresh)
{
    for (int step = 0; step < 6; ++step) {
        Send(FlightMoment(step % 2 == 0 ? step : -step));
        // The readouts' pace, and a paint of the window after it.
        QTest::qWait(1000 / platform::TFieldPainter::ReadoutsPerSecond + 3 * console::TForm1::PaintIntervalMs);
        EXPECT_EQ(Difference(Shown(*form), PaintedAfresh(*form)), "") << "step " << step;
    }
}

// The field painter paints the fields, gauges and instruments in their place:
// where one lies beneath a neighbour's edge, it must leave that edge alone, as
// the controls painting themselves would.
TEST_F(ConnectedConsole, TheFieldPainterShowsWhatTheControlsShowPaintingThemselves)
{
    Send(FlightMoment(3));
    const QImage painted = PaintedAfresh(*form);
    delete form->findChild<platform::TFieldPainter*>();
    EXPECT_EQ(Difference(painted, PaintedAfresh(*form)), "");
}

} // namespace
} // namespace consoletest
