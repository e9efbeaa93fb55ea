/*
 * Assembles the plots window from a tool row, four fixed PlotRows and one PlotRow with a choice
 * list, with time labels only under the lowest. AddFrame stores frames in buffers_ and only arms
 * the redraw timer. Redraw then has each row append what is new and scroll to LiveRange, or
 * refills every row when the buffers' timeline changed. Showing the window opens the buffers and
 * hiding it closes them; pausing stops redraws and hands the time axes to the mouse, and
 * FollowTimeRange keeps the five axes together.
 */
#include "PlotsWindow.h"

#include "Messages.h"
#include "PlotRow.h"
#include "StripChart.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <algorithm>

namespace plots {

namespace {

// Rounded up, so that no second holds more than RedrawsPerSecond redraws.
constexpr int RedrawIntervalMs = (1000 + PlotsWindow::RedrawsPerSecond - 1) / PlotsWindow::RedrawsPerSecond;

const char* const PauseCaption = "Pause";
const char* const ResumeCaption = "Resume";

} // namespace

PlotsWindow::PlotsWindow(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("plotsWindow"));
    setWindowTitle(QStringLiteral("Plots"));
    resize(900, 760);
    BuildMenu();

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    layout->addWidget(BuildToolRow());
    for (std::size_t i = 0; i < kFixedGroups.size(); ++i)
        rows_[i] = new PlotRow(std::span(&kFixedGroups[i], 1), central);
    rows_[RowCount - 1] = new PlotRow(kFifthPlotChoices, central);
    for (PlotRow* row : rows_) {
        layout->addWidget(row, 1);
        // The lambda passes the row itself, so FollowTimeRange can skip the chart that moved.
        connect(row->chart(), &StripChart::timeRangeMoved, this,
                [this, row](double from, double to) { FollowTimeRange(row, from, to); });
    }
    // One time axis for all: its numbers and name under the lowest plot.
    for (PlotRow* row : rows_)
        row->chart()->setTimeLabelsShown(row == rows_.back());
    rows_.back()->chart()->setTimeAxisLabel(QStringLiteral("time (s)"));
    // A new fifth-plot choice refills only that row; while paused, the row waits for the RefillAll
    // that comes on resume.
    connect(rows_.back(), &PlotRow::groupChosen, this, [this] {
        if (!paused_) {
            const auto [from, to] = LiveRange();
            rows_.back()->refill(buffers_, from, to);
        }
    });
    setCentralWidget(central);

    connect(&redrawTimer_, &platform::TCoalescingTimer::timeout, this, &PlotsWindow::Redraw);
}

PlotsWindow::~PlotsWindow() = default;

void PlotsWindow::BuildMenu()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    saveAction_ = file->addAction(QStringLiteral("&Save as PNG\u2026"), this, &PlotsWindow::SaveWithDialog);
    saveAction_->setObjectName(QStringLiteral("savePngAction"));
    saveAction_->setShortcut(QKeySequence::Save);
    file->addSeparator();
    QAction* close = file->addAction(QStringLiteral("&Close"), this, &QWidget::close);
    close->setShortcut(QKeySequence::Close);
}

QWidget* PlotsWindow::BuildToolRow()
{
    auto* tools = new QWidget(this);
    auto* layout = new QHBoxLayout(tools);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->addWidget(new QLabel(QStringLiteral("Time window"), tools));
    windowChoice_ = new QComboBox(tools);
    windowChoice_->setObjectName(QStringLiteral("timeWindowChoice"));
    for (const int seconds : TimeWindowsSeconds)
        windowChoice_->addItem(QStringLiteral("%1 s").arg(seconds), seconds);
    // Selects the default window of 10 s before the handler is connected, so this selection does
    // not go through SetTimeWindowSeconds.
    windowChoice_->setCurrentIndex(windowChoice_->findData(windowSeconds_));
    connect(windowChoice_, &QComboBox::currentIndexChanged, this,
            [this](int index) { SetTimeWindowSeconds(windowChoice_->itemData(index).toInt()); });
    layout->addWidget(windowChoice_);
    pauseButton_ = new QPushButton(QString::fromLatin1(PauseCaption), tools);
    pauseButton_->setObjectName(QStringLiteral("pauseButton"));
    pauseButton_->setToolTip(QStringLiteral("Freeze the plots to drag and zoom them with the mouse"));
    connect(pauseButton_, &QPushButton::clicked, this, [this] { SetPaused(!paused_); });
    layout->addWidget(pauseButton_);
    layout->addStretch(1);
    return tools;
}

void PlotsWindow::AddFrame(std::int64_t timeUs, const protocol::Telemetry& frame)
{
    // Frames that arrive while the window is closed are dropped, not queued.
    if (!buffers_.isOpen())
        return;
    buffers_.add(timeUs, frame);
    ScheduleRedraw();
}

void PlotsWindow::ScheduleRedraw()
{
    // While a redraw is pending, later frames ride on it, so a burst of frames costs one redraw;
    // nothing is scheduled while paused.
    if (paused_ || redrawTimer_.IsActive())
        return;
    // The redraw goes with the first wake-up after its time (frames arrive in
    // the port's ticks, which wake the thread anyway), or half an interval later.
    redrawTimer_.StartIntervalAfter(sinceRedraw_, RedrawIntervalMs);
}

void PlotsWindow::Redraw()
{
    if (paused_ || !buffers_.isOpen())
        return;
    // Marks the time of this redraw, from which ScheduleRedraw times the next one.
    sinceRedraw_.start();
    // When the buffers report a different timeline from the one drawn, every row starts over from
    // what the buffers hold instead of appending.
    if (buffers_.timeline() != timelineShown_) {
        RefillAll();
        return;
    }
    const auto [from, to] = LiveRange();
    for (PlotRow* row : rows_)
        row->follow(buffers_, from, to);
}

void PlotsWindow::RefillAll()
{
    // Recorded first, so the next Redraw sees this timeline as the one drawn.
    timelineShown_ = buffers_.timeline();
    const auto [from, to] = LiveRange();
    for (PlotRow* row : rows_)
        row->refill(buffers_, from, to);
}

std::pair<double, double> PlotsWindow::LiveRange() const
{
    // Until a whole window has come, the curves grow from the left edge.
    const double newest = std::max(buffers_.latest().value_or(0.0), double(windowSeconds_));
    // Example with a 10 s window: a newest frame at 3.2 s gives 0 to 10, a newest frame at 42.5 s
    // gives 32.5 to 42.5, and no frame yet gives 0 to 10.
    return {newest - windowSeconds_, newest};
}

void PlotsWindow::SetPaused(bool paused)
{
    if (paused == paused_)
        return;
    paused_ = paused;
    pauseButton_->setText(QString::fromLatin1(paused ? ResumeCaption : PauseCaption));
    for (PlotRow* row : rows_)
        row->chart()->setMouseNavigation(paused);
    // Pausing drops any pending redraw. Resuming refills every row, which also brings the time
    // axes back to the live range from wherever the mouse left them.
    if (paused)
        redrawTimer_.Stop();
    else if (buffers_.isOpen()) {
        sinceRedraw_.start();
        RefillAll();
    }
}

void PlotsWindow::SetTimeWindowSeconds(int seconds)
{
    if (seconds == windowSeconds_)
        return;
    windowSeconds_ = seconds;
    {
        // Blocked so that matching the list to a window set by code does not call back into this
        // method.
        QSignalBlocker quiet(windowChoice_);
        windowChoice_->setCurrentIndex(windowChoice_->findData(seconds));
    }
    // While paused, the new length takes effect on resume, when RefillAll uses it.
    if (!paused_ && buffers_.isOpen())
        RefillAll();
}

// While paused, dragging or zooming one plot's time axis moves the others with it.
void PlotsWindow::FollowTimeRange(PlotRow* source, double from, double to)
{
    // The guard ends the recursion in case setting another chart's time range reports a move of
    // its own.
    if (syncingTime_)
        return;
    syncingTime_ = true;
    for (PlotRow* row : rows_)
        if (row != source) {
            row->chart()->setTimeRange(from, to);
            row->chart()->requestRedraw();
        }
    syncingTime_ = false;
}

QImage PlotsWindow::Picture()
{
    std::vector<QImage> pictures;
    int width = 0, height = 0;
    for (PlotRow* row : rows_) {
        pictures.push_back(row->chart()->picture());
        width = std::max(width, pictures.back().width());
        height += pictures.back().height();
    }
    // As wide as the widest chart and as tall as all of them together; the white fill covers the
    // space to the right of narrower charts.
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    int y = 0;
    for (const QImage& part : pictures) {
        painter.drawImage(0, y, part);
        y += part.height();
    }
    return picture;
}

bool PlotsWindow::SavePng(const QString& path)
{
    if (Picture().save(path, "PNG"))
        return true;
    platform::ShowMessageBox("Could not write the plots to " + QDir::toNativeSeparators(path).toStdString() + ".",
                             "Save as PNG", platform::MessageIcon::Error);
    return false;
}

void PlotsWindow::SaveWithDialog()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString suggested =
        QDir(folder).filePath(QDateTime::currentDateTime().toString(QStringLiteral("'plots-'yyyyMMdd-HHmmss'.png'")));
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save Plots as PNG"), suggested,
                                                QStringLiteral("PNG images (*.png)"));
    if (path.isEmpty())
        return;
    // Checked without regard to case, so a name typed without the extension still saves with .png.
    if (!path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
        path += QStringLiteral(".png");
    SavePng(path);
}

void PlotsWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Spontaneous shows, such as restoring from minimised, and shows of a window that is already
    // open change nothing; only a real opening starts the buffers afresh.
    if (event->spontaneous() || buffers_.isOpen())
        return;
    buffers_.open();
    timelineShown_ = buffers_.timeline();
    for (PlotRow* row : rows_)
        row->clear();
    // After opening, the window is never paused: if it was closed while paused, this resumes it
    // and refills the rows.
    SetPaused(false);
    emit Opened();
}

// Closing (not minimising) stops the buffering and frees the buffers.
void PlotsWindow::hideEvent(QHideEvent* event)
{
    QMainWindow::hideEvent(event);
    // A spontaneous hide, such as minimising, keeps the buffering going, and a window whose
    // buffers are already closed has nothing to undo.
    if (event->spontaneous() || !buffers_.isOpen())
        return;
    // Stopped before the buffers close, so no pending redraw fires after closing.
    redrawTimer_.Stop();
    buffers_.close();
    for (PlotRow* row : rows_)
        row->clear();
    emit Closed();
}

} // namespace plots
