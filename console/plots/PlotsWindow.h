#pragma once
// The plots window: five plots stacked on one time axis (attitude, gyro,
// accelerometer, magnetometer, and a fifth the user chooses), scrolling over
// the last 5, 10, 30 or 60 seconds of telemetry.
//
// It takes every decoded frame through AddFrame while it is open, and nothing
// while it is closed: closing it empties and frees its buffers. It redraws at
// most RedrawsPerSecond times a second, however fast frames come. Pause freezes
// the picture, so the user can drag and zoom it with the mouse, while frames
// are still taken; Resume goes back to the newest.
#include "CoalescingTimer.h"
#include "PlotBuffers.h"
#include "Telemetry.h"

#include <QElapsedTimer>
#include <QMainWindow>

#include <array>
#include <cstdint>

class QAction;
class QComboBox;
class QPushButton;

namespace plots {

class PlotRow;

class PlotsWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int RedrawsPerSecond = 30;
    static constexpr std::array<int, 4> TimeWindowsSeconds{5, 10, 30, 60};
    static constexpr int RowCount = 5;

    explicit PlotsWindow(QWidget* parent = nullptr);
    ~PlotsWindow() override;

    // One decoded frame and the time it arrived (µs, on a clock that only
    // moves forward). Ignored while the window is closed.
    void AddFrame(std::int64_t timeUs, const protocol::Telemetry& frame);

    bool Paused() const { return paused_; }
    void SetPaused(bool paused);
    int TimeWindowSeconds() const { return windowSeconds_; }
    void SetTimeWindowSeconds(int seconds);

    // Writes the five plots, as shown, to a PNG file; false (with a message to
    // the user) when the file cannot be written.
    bool SavePng(const QString& path);
    // The five plots as one picture, top to bottom.
    QImage Picture();

    PlotRow* Row(int index) const { return rows_[std::size_t(index)]; }
    const PlotBuffers& Buffers() const { return buffers_; }
    QAction* SaveAction() const { return saveAction_; }

signals:
    // The window was shown (frames are taken from now on) or closed (no more).
    void Opened();
    void Closed();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void BuildMenu();
    QWidget* BuildToolRow();
    void ScheduleRedraw();
    void Redraw();
    void RefillAll();
    // The times shown live: the last window's length up to the newest frame.
    std::pair<double, double> LiveRange() const;
    void SaveWithDialog();
    void FollowTimeRange(PlotRow* source, double from, double to);

    PlotBuffers buffers_;
    std::array<PlotRow*, RowCount> rows_{};
    QComboBox* windowChoice_ = nullptr;
    QPushButton* pauseButton_ = nullptr;
    QAction* saveAction_ = nullptr;
    platform::TCoalescingTimer redrawTimer_;
    QElapsedTimer sinceRedraw_;
    std::uint64_t timelineShown_ = 0;
    int windowSeconds_ = 10;
    bool paused_ = false;
    bool syncingTime_ = false;
};

} // namespace plots
