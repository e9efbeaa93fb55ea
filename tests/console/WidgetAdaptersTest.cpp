// The widget adapters keep the rules the windows were written for: change events
// only on real change, ranges that clamp, a drop-down that shows its initial text
// with nothing selected, and fields that show their whole value.
#include "Exception.h"
#include "Messages.h"
#include "PaintCounter.h"
#include "PaintPacer.h"
#include "ScreenPictures.h"
#include "Widgets.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMainWindow>
#include <QPaintEvent>
#include <QImage>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace platform;

using consoletest::PaintCounter;
using consoletest::PaintedAfresh;
using consoletest::Shown;

namespace {

class WidgetAdapters : public ::testing::Test {
protected:
    void SetUp() override
    {
        ApplyLook(*qApp);
        parent = std::make_unique<QWidget>();
        parent->resize(300, 200);
    }
    // A read-only field in the parent, paced to one paint per `interval`, with
    // the parent shown; nullptr if it never came on screen.
    TEdit* ShowPacedField(int interval)
    {
        new TPaintPacer(parent.get(), interval);
        auto* edit = new TEdit(parent.get(), "edit", {8, 8, 41, 18}, "0", true);
        parent->show();
        return QTest::qWaitForWindowExposed(parent.get()) ? edit : nullptr;
    }
    std::unique_ptr<QWidget> parent;
};

TEST_F(WidgetAdapters, EditRunsItsChangeEventOnlyWhenTheTextReallyChanges)
{
    auto* edit = new TEdit(parent.get(), "edit", {8, 8, 41, 18}, "0", true);
    int changes = 0;
    edit->OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, edit);
        ++changes;
    };
    edit->SetText("0");
    EXPECT_EQ(changes, 0);
    edit->SetText("12.5");
    edit->SetText("12.5");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(edit->Text(), "12.5");
}

// Code may set again the text it set before the user typed over it: that is
// a change, and the box shows it.
TEST_F(WidgetAdapters, EditTakesTheTextSetBeforeOnceTheUserHasTypedOverIt)
{
    auto* edit = new TEdit(parent.get(), "edit", {8, 8, 41, 18}, "0", false);
    int changes = 0;
    edit->OnChange = [&](TObject*) { ++changes; };
    edit->SetText("6.8");
    edit->selectAll();
    QTest::keyClicks(edit, "7");
    ASSERT_EQ(edit->Text(), "7");
    edit->SetText("6.8");
    EXPECT_EQ(edit->Text(), "6.8");
    EXPECT_EQ(edit->text().toStdString(), "6.8");
    EXPECT_EQ(changes, 3);
}

// A telemetry field changes many times a second; the line edit under it lays its
// text out on every change, so a read-only field shows and reports its value at
// once and hands the line edit only the newest value of a burst, a moment later.
TEST_F(WidgetAdapters, ReadOnlyFieldHandsTheLineEditOnlyTheNewestValueOfABurst)
{
    auto* field = new TEdit(parent.get(), "field", {8, 8, 41, 18}, "0", true);
    auto* typed = new TEdit(parent.get(), "typed", {8, 40, 41, 18}, "0", false);
    int lineChanges = 0;
    QObject::connect(field, &QLineEdit::textChanged, [&] { ++lineChanges; });
    for (int i = 1; i <= 50; ++i)
        field->SetText(std::to_string(i));
    typed->SetText("7");

    EXPECT_EQ(field->Text(), "50");
    EXPECT_EQ(typed->text(), "7") << "an editable field has no reason to wait";
    EXPECT_EQ(lineChanges, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return field->text() == "50"; }, 10000));
    EXPECT_EQ(lineChanges, 1);
}

// The fields that wait to hand their values to Qt are handed them together, in
// one pass of the event loop, within a second of the first change: a timer
// each would come due at a moment of its own.
TEST_F(WidgetAdapters, WaitingFieldsHandTheirValuesToQtTogether)
{
    auto* first = new TEdit(parent.get(), "first", {8, 8, 41, 18}, "0", true);
    auto* later = new TEdit(parent.get(), "later", {8, 40, 41, 18}, "0", true);
    auto* gauge = new TGauge(parent.get(), "gauge", {8, 72, 105, 17}, 1000, 2000, 1000);
    QElapsedTimer sinceFirst;
    sinceFirst.start();
    first->SetText("1");
    QTest::qWait(300);
    later->SetText("2");
    gauge->SetProgress(1500);
    if (sinceFirst.elapsed() >= TFieldPainted::QtValueDelayMs)
        GTEST_SKIP() << "this machine took the whole delay to get here";

    ASSERT_TRUE(QTest::qWaitFor([&] { return first->text() == "1"; }, 10000));
    EXPECT_EQ(later->text(), "2");
    EXPECT_EQ(gauge->value(), 1500);
    EXPECT_GE(sinceFirst.elapsed(), TFieldPainted::QtValueDelayMs) << "the first waited its time";
}

// A field destroyed while it waits is left out of the hand-over; the others get
// their values.
TEST_F(WidgetAdapters, FieldDestroyedWhileItWaitsIsLeftOutOfTheHandOver)
{
    auto* gone = new TEdit(parent.get(), "gone", {8, 8, 41, 18}, "0", true);
    auto* kept = new TEdit(parent.get(), "kept", {8, 40, 41, 18}, "0", true);
    gone->SetText("1");
    kept->SetText("2");
    delete gone;
    EXPECT_TRUE(QTest::qWaitFor([&] { return kept->text() == "2"; }, 10000));
}

TEST_F(WidgetAdapters, EditChangeErrorEndsTheCallerWhenSetFromCodeAndIsReportedWhenTyped)
{
    auto* edit = new TEdit(parent.get(), "edit", {8, 8, 60, 18}, "", false);
    edit->OnChange = [](TObject*) { throw EConvertError("'x' is not a valid integer value"); };

    // Set from code, the error travels to the handler that set the text, as it
    // would end that handler.
    EXPECT_THROW(edit->SetText("x"), EConvertError);

    // Typed by the user, the error report shows it and the event loop goes on.
    MessageCapture capture;
    parent->show();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Y);
    EXPECT_EQ(capture.texts(), std::vector<std::string>{"'x' is not a valid integer value."});
}

TEST_F(WidgetAdapters, EditFontColourIsAColourValueWithRedInTheLowByte)
{
    auto* edit = new TEdit(parent.get(), "edit", {8, 8, 60, 18}, "GPS", false);
    edit->SetFontColor(255);
    EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_EQ(edit->FontColor(), 255u);
    edit->SetFontColor(0x000080);
    EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(128, 0, 0));
}

struct FitCase {
    int width;
    const char* text;
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.width << "px \"" << c.text << '"'; }

class FieldShowsWholeValue : public WidgetAdapters, public ::testing::WithParamInterface<FitCase> {};

// Paints the field and finds the columns the text inks: a value that does not fit
// is scrolled or clipped, and its ink then runs into the edge of the text area.
TEST_P(FieldShowsWholeValue, WithoutScrollingOrClipping)
{
    const FitCase& c = GetParam();
    auto* edit = new TEdit(parent.get(), "edit", {8, 8, c.width, 18}, "", true);
    parent->show();
    const QImage empty = edit->grab().toImage();
    edit->SetText(c.text);
    const QImage filled = edit->grab().toImage();
    ASSERT_EQ(empty.size(), filled.size());

    int left = filled.width(), right = -1;
    for (int x = 0; x < filled.width(); ++x)
        for (int y = 0; y < filled.height(); ++y)
            if (empty.pixel(x, y) != filled.pixel(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(right, 0) << "no text painted";
    // One clear column at least between the ink and each side's frame.
    EXPECT_GE(left, 2);
    EXPECT_LE(right, filled.width() - 3);
    // Whole: the ink is as wide as the text in the font the field uses.
    EXPECT_GE(right - left + 2, QFontMetrics(edit->font()).horizontalAdvance(c.text) - 2);
}

INSTANTIATE_TEST_SUITE_P(ValueFields, FieldShowsWholeValue,
                         ::testing::Values(FitCase{41, "-32768"}, FitCase{41, "-179.99"}, FitCase{41, "475.35"},
                                           FitCase{41, "-90.0000"}, FitCase{41, "-123.4500"},
                                           FitCase{33, "-10.00"}, FitCase{33, "645.35"}, FitCase{33, "5461"},
                                           FitCase{49, "100.78"}));

TEST_F(WidgetAdapters, EditKeepsTheNormalFontForValuesThatFit)
{
    auto* edit = new TEdit(parent.get(), "edit", {8, 8, 41, 18}, "-179.99", true);
    EXPECT_EQ(edit->font().pixelSize(), FieldFont().pixelSize());
    edit->SetText("-123.4500");
    EXPECT_LT(edit->font().pixelSize(), FieldFont().pixelSize());
    edit->SetText("-32768");
    EXPECT_EQ(edit->font().pixelSize(), FieldFont().pixelSize());
}

// The field painter paints a window's fields one after another with one
// painter: each must still come out as the field paints itself, in its own font
// and colour, whatever the one before it left the painter with.
TEST_F(WidgetAdapters, FieldPainterPaintsEachFieldAsTheFieldPaintsItself)
{
    std::vector<TEdit*> fields = {
        new TEdit(parent.get(), "normal", {8, 8, 41, 18}, "-179.99", true),
        new TEdit(parent.get(), "stepped", {8, 30, 41, 18}, "-123.4500", true), // in a smaller font
        new TEdit(parent.get(), "red", {8, 52, 41, 18}, "12.5", true),
        new TEdit(parent.get(), "stale", {8, 74, 41, 18}, "1500", true),
        new TEdit(parent.get(), "after", {8, 96, 41, 18}, "645.35", true),
    };
    fields[2]->SetFontColor(255);
    fields[3]->SetStale(true);
    auto* painter = new TFieldPainter(parent.get());
    for (TEdit* field : fields)
        painter->Attach(field);
    parent->show();
    QApplication::processEvents();

    const QImage window = parent->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (TEdit* field : fields) {
        const QImage alone = field->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_TRUE(window.copy(field->geometry()) == alone)
            << field->objectName().toStdString() << " differs from the field painted by itself";
    }
}

// The regions a widget is asked to paint.
class PaintRegions : public QObject {
public:
    explicit PaintRegions(QWidget* widget) { widget->installEventFilter(this); }
    int Covering(const QRect& place) const
    {
        return int(std::count_if(regions.begin(), regions.end(), [&](const QRegion& r) { return r.contains(place); }));
    }
    std::vector<QRegion> regions;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            regions.push_back(static_cast<QPaintEvent*>(event)->region());
        return false;
    }
};

// A number that changes with every tick is painted about ReadoutsPerSecond
// times a second, while the field painted at the window's pace beside it moves
// with every paint; and the number's newest value is the one left on screen.
TEST_F(WidgetAdapters, ReadoutsArePaintedAtTheirOwnPaceAndEndOnTheNewestValue)
{
    new TPaintPacer(parent.get(), 20);
    auto* readout = new TEdit(parent.get(), "readout", {8, 8, 41, 18}, "0", true);
    auto* moving = new TEdit(parent.get(), "moving", {8, 30, 41, 18}, "0", true);
    auto* painter = new TFieldPainter(parent.get());
    painter->Attach(readout, TFieldPainter::Pace::Readout);
    painter->Attach(moving);
    parent->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(parent.get()));
    QTest::qWait(200); // the paints of showing the window are over

    PaintRegions paints(painter);
    QElapsedTimer elapsed;
    elapsed.start();
    int changes = 0;
    QTimer tick; // as the port's
    QObject::connect(&tick, &QTimer::timeout, [&] {
        ++changes;
        readout->SetText(std::to_string(changes));
        moving->SetText(std::to_string(changes));
    });
    tick.start(10);
    QEventLoop loop;
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    loop.exec();
    tick.stop();
    const qint64 ms = elapsed.elapsed();
    const int readoutPaints = paints.Covering(readout->geometry());
    const int movingPaints = paints.Covering(moving->geometry());
    EXPECT_GE(readoutPaints, 1);
    EXPECT_LE(readoutPaints, ms * TFieldPainter::ReadoutsPerSecond / 1000 + 2);
    if (changes >= 40) { // a machine fast enough to change the fields faster than the readouts' pace
        EXPECT_GT(movingPaints, readoutPaints);
    }
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Shown(*parent).copy(readout->geometry()) == PaintedAfresh(*parent).copy(readout->geometry()); },
        2000))
        << "the readout's last value, " << changes << ", is not on screen";
}

TEST_F(WidgetAdapters, DropDownShowsItsInitialTextWithNothingSelected)
{
    auto* list = new TComboBox(parent.get(), "list", {8, 8, 65, 25}, {"PWM", "SBUS", "PPM"}, "PWM");
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_EQ(list->Text(), "PWM");
    list->SetItemIndex(2);
    EXPECT_EQ(list->Text(), "PPM");
    list->AddItem("EXTRA");
    EXPECT_EQ(list->ItemIndex(), 2) << "adding an item keeps the selection";
    list->Clear();
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_EQ(list->Text(), "");
    list->AddItem("COM3");
    EXPECT_EQ(list->ItemIndex(), -1) << "the first item added is not selected by itself";
    EXPECT_EQ(list->Text(), "");
}

struct ClampCase {
    int value;
    int shown;
};

void PrintTo(const ClampCase& c, std::ostream* os) { *os << c.value << " -> " << c.shown; }

class RangeClamps : public WidgetAdapters, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(RangeClamps, GaugeAndSliderStandAtTheNearerEnd)
{
    auto* gauge = new TGauge(parent.get(), "gauge", {8, 8, 105, 17}, 1000, 2000, 1500);
    auto* slider = new TSlider(parent.get(), "slider", {8, 40, 201, 25}, 1000, 2000, 1500);
    gauge->SetProgress(GetParam().value);
    slider->SetPosition(GetParam().value);
    EXPECT_EQ(gauge->Progress(), GetParam().shown);
    EXPECT_EQ(slider->Position(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Channels, RangeClamps,
                         ::testing::Values(ClampCase{900, 1000}, ClampCase{2100, 2000}, ClampCase{1000, 1000},
                                           ClampCase{1999, 1999}, ClampCase{-40000, 1000}));

TEST_F(WidgetAdapters, SliderChangeEventRunsOnceperRealChangeFromCodeOrUser)
{
    auto* slider = new TSlider(parent.get(), "slider", {8, 40, 65, 33}, 4, 64, 40);
    std::vector<int> seen;
    slider->OnChange = [&](TObject*) { seen.push_back(slider->Position()); };
    slider->SetPosition(40);
    slider->SetPosition(100); // clamps to 64
    slider->SetPosition(70);  // still 64: no change
    parent->show();
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Left);
    EXPECT_EQ(seen, (std::vector<int>{64, 63}));
}

// A channel's slider gets a new value with every channel frame; a value that
// leaves the handle on the same pixels is not painted, and what the screen
// shows is still the slider painted afresh at that value.
TEST_F(WidgetAdapters, SliderPaintsOnlyValuesThatMoveItsHandle)
{
    auto* slider = new TSlider(parent.get(), "slider", {8, 40, 201, 25}, 1000, 2000, 1500);
    parent->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(parent.get()));
    QCoreApplication::processEvents();
    auto shown = [&] { return Shown(*parent).copy(slider->geometry()); };
    auto paintedAfresh = [&] { return PaintedAfresh(*slider); };
    const QImage atStart = shown();

    PaintCounter paints(slider);
    slider->SetPosition(1501); // a two-hundredth of a pixel
    QCoreApplication::processEvents();
    EXPECT_EQ(paints.count, 0);
    EXPECT_EQ(slider->Position(), 1501);
    EXPECT_EQ(shown(), paintedAfresh());

    paints.count = 0; // painting afresh counts too
    slider->SetPosition(1800);
    EXPECT_TRUE(QTest::qWaitFor([&] { return paints.count > 0; }, 10000));
    EXPECT_EQ(shown(), paintedAfresh());
    EXPECT_NE(shown(), atStart);
}

// A slider of the same size and range, asked where the style puts the handle.
class HandleProbe : public QSlider {
public:
    explicit HandleProbe(const TSlider& like) : QSlider(Qt::Horizontal)
    {
        setStyle(like.style());
        resize(like.size());
        setRange(like.Min(), like.Max());
    }
    QRect HandleAt(int value)
    {
        setValue(value);
        QStyleOptionSlider option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    }
};

// Every value of a channel's range, one at a time: the slider asks for a paint
// exactly when the style would put the handle somewhere else than where it was
// last painted.
TEST_F(WidgetAdapters, SliderAsksForAPaintExactlyWhenTheStyleMovesItsHandle)
{
    auto* slider = new TSlider(parent.get(), "slider", {8, 40, 201, 25}, 1000, 2000, 1000);
    parent->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(parent.get()));
    QCoreApplication::processEvents();
    HandleProbe style(*slider);
    QRect painted = style.HandleAt(1000);
    PaintCounter paints(slider);
    int mismatches = 0;
    for (int value = 1001; value <= 2000; ++value) {
        const int before = paints.count;
        slider->SetPosition(value);
        QCoreApplication::processEvents();
        const bool moved = style.HandleAt(value) != painted;
        if ((paints.count > before) != moved)
            ++mismatches;
        if (paints.count > before)
            painted = style.HandleAt(value);
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(paints.count, 100) << "the handle crossed the groove";
}

// A channel's slider moves with every channel frame. It shows and reports each
// position at once and hands Qt's slider, which tells screen readers, only the
// newest of a burst. The wheel steps from the position shown, not from the
// value Qt last had.
TEST_F(WidgetAdapters, SliderHandsQtOnlyTheNewestPositionOfABurst)
{
    auto* slider = new TSlider(parent.get(), "slider", {8, 40, 201, 25}, 1000, 2000, 1000);
    QWidget other;
    auto* reference = new TSlider(&other, "reference", {8, 40, 201, 25}, 1000, 2000, 1500);
    parent->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(parent.get()));
    int qtValues = 0;
    QObject::connect(slider, &QSlider::valueChanged, [&] { ++qtValues; });
    for (int position = 1010; position <= 1500; position += 10)
        slider->SetPosition(position);

    EXPECT_EQ(slider->Position(), 1500);
    EXPECT_EQ(qtValues, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(Shown(*parent).copy(slider->geometry()), PaintedAfresh(*reference));
    EXPECT_TRUE(QTest::qWaitFor([&] { return slider->value() == 1500; }, 10000));
    EXPECT_EQ(qtValues, 1);

    slider->SetPosition(1800);
    QWheelEvent up(QPointF(100, 12), slider->mapToGlobal(QPointF(100, 12)), QPoint(), QPoint(0, 120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(slider, &up);
    EXPECT_GT(slider->Position(), 1800);
    EXPECT_LT(slider->Position(), 1900);
    EXPECT_EQ(slider->value(), slider->Position());
}

TEST_F(WidgetAdapters, GaugeSetFromCodePaintsWithTheWindowNotWithinTheCall)
{
    auto* gauge = new TGauge(parent.get(), "gauge", {8, 8, 105, 17}, 1000, 2000, 1500);
    parent->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(parent.get()));
    QCoreApplication::processEvents();
    PaintCounter paints(gauge);

    // A paint inside the call would paint all the window's pending parts with it.
    gauge->SetProgress(1900);
    EXPECT_EQ(paints.count, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return paints.count > 0; }, 10000));
    EXPECT_EQ(gauge->Progress(), 1900);
}

// A channel gauge moves with every channel frame: it shows and reports each
// value at once, and hands the progress bar (what screen readers read) only
// the newest value of a burst, a moment later.
TEST_F(WidgetAdapters, GaugeHandsTheBarOnlyTheNewestValueOfABurst)
{
    auto* gauge = new TGauge(parent.get(), "gauge", {8, 8, 105, 17}, 1000, 2000, 1500);
    auto* full = new TGauge(parent.get(), "full", {8, 40, 105, 17}, 1000, 2000, 2000);
    std::vector<int> barValues;
    QObject::connect(gauge, &QProgressBar::valueChanged, [&](int value) { barValues.push_back(value); });
    for (int value = 1010; value <= 1500; value += 10)
        gauge->SetProgress(value);
    gauge->SetProgress(2500); // stands at the top

    EXPECT_EQ(gauge->Progress(), 2000);
    EXPECT_EQ(gauge->grab().toImage(), full->grab().toImage()) << "drawn at once";
    EXPECT_TRUE(barValues.empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return gauge->value() == 2000; }, 10000));
    EXPECT_EQ(barValues, std::vector<int>{2000});
}

// Changes the field, waits for that change to be painted, and changes it again,
// soon enough for the pacer to hold the second change back. False if the first
// change was never painted.
bool PaintOnceThenChangeAgain(TEdit* edit, const PaintCounter& paints)
{
    edit->SetText("1");
    if (!QTest::qWaitFor([&] { return paints.count == 1; }, 10000))
        return false;
    edit->SetText("2");
    QCoreApplication::processEvents();
    return true;
}

// Changes the field three times within the pacer's interval: the first change
// is painted at once, the other two are held back and painted together once the
// interval is over, and none is lost.
void ExpectChangesPaintedByInterval(TEdit* edit, int interval)
{
    PaintCounter paints(edit);
    QElapsedTimer sinceFirst;
    sinceFirst.start();
    ASSERT_TRUE(PaintOnceThenChangeAgain(edit, paints));
    edit->SetText("3");
    QCoreApplication::processEvents();
    // Only a machine that took the whole interval to get here may have painted.
    if (sinceFirst.elapsed() < interval) {
        EXPECT_EQ(paints.count, 1);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return paints.count > 1; }, 10000));
    if (sinceFirst.elapsed() < 2 * interval) {
        EXPECT_EQ(paints.count, 2);
    }
    EXPECT_EQ(edit->Text(), "3");
}

TEST_F(WidgetAdapters, PacedWindowHoldsBackPaintsWithinAnIntervalAndLosesNone)
{
    constexpr int interval = 400;
    TEdit* edit = ShowPacedField(interval);
    ASSERT_NE(edit, nullptr);
    ExpectChangesPaintedByInterval(edit, interval);
}

// A paint held back goes with the first wake-up of the event loop after the
// interval (in the console, a tick of the port), not with a wake-up of its own;
// only a thread that nothing wakes waits for the pacer's timer, at most half an
// interval longer.
TEST_F(WidgetAdapters, PacedPaintGoesWithTheFirstWakeUpAfterTheInterval)
{
    constexpr int interval = 400;
    TEdit* edit = ShowPacedField(interval);
    ASSERT_NE(edit, nullptr);
    QTest::qWait(2 * interval); // the paints of showing the window are over
    PaintCounter paints(edit);
    QElapsedTimer sinceFirst;
    sinceFirst.start();
    ASSERT_TRUE(PaintOnceThenChangeAgain(edit, paints));
    if (sinceFirst.elapsed() >= interval)
        GTEST_SKIP() << "this machine took the whole interval to get here";
    EXPECT_EQ(paints.count, 1);

    QThread::msleep(interval + 50 - sinceFirst.elapsed());
    QTimer::singleShot(0, [] {}); // what wakes the thread
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
    if (sinceFirst.elapsed() < interval + interval / 2) {
        EXPECT_EQ(paints.count, 2);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return paints.count == 2; }, 10000));
}

// A form made the central area of a main window after its pacer was made (as
// flightdesk's console frame does with Form1) stays paced: Qt now asks the main
// window to paint.
TEST_F(WidgetAdapters, PacerFollowsItsFormIntoAnotherWindow)
{
    constexpr int interval = 400;
    new TPaintPacer(parent.get(), interval);
    auto* edit = new TEdit(parent.get(), "edit", {8, 8, 41, 18}, "0", true);
    QMainWindow frame;
    parent->setWindowFlags(Qt::Widget);
    frame.setCentralWidget(parent.release());
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    ExpectChangesPaintedByInterval(edit, interval);
}

TEST_F(WidgetAdapters, ButtonClickErrorIsReportedAndTheEventLoopGoesOn)
{
    MessageCapture capture;
    auto* button = new TButton(parent.get(), "button", {8, 8, 89, 25}, "Save");
    button->OnClick = [](TObject*) { throw EConvertError("'abc' is not a valid floating point value"); };
    parent->show();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(capture.texts(), std::vector<std::string>{"'abc' is not a valid floating point value."});
    EXPECT_EQ(capture.messages().at(0).icon, MessageIcon::Error);
}

} // namespace
