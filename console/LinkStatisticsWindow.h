#pragma once
// View → Link Statistics: a small window beside the console that says how the
// link is doing — frames per second of each frame type, bytes per second, the
// bytes thrown away while looking for frames, the time since the last frame and
// the link losses since Connect. It refreshes at most four times a second, and
// only while it is shown; closed, it costs nothing.
#include "ConsoleLink.h"
#include "LinkActivity.h"

#include <QWidget>

#include <array>
#include <functional>

class QLabel;
class QTimer;

namespace console {

class LinkStatisticsWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int RefreshIntervalMs = 250;

    // `now` is the link's clock: the time of the link's newest frame is on it
    // (during a replay, the position in the recording).
    LinkStatisticsWindow(const ConsoleLink& link, std::function<std::int64_t()> now, QWidget* parent = nullptr);

    // Reads the link's counters and shows them.
    void Refresh();

    std::array<QLabel*, 13> TypeRates{}; // "TypeRate0" … "TypeRate12"
    QLabel* FrameRate = nullptr;
    QLabel* ByteRate = nullptr;
    QLabel* Discarded = nullptr;
    QLabel* SinceLastFrame = nullptr;
    QLabel* LinkLosses = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    const ConsoleLink& link_;
    std::function<std::int64_t()> now_;
    LinkActivity activity_;
    QTimer* refresh_;
};

// The name a person knows each frame type by, in type order (0xA0 first).
const std::array<const char*, 13>& FrameTypeNames();

} // namespace console
