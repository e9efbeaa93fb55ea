#pragma once
// Plays a recording back at its recorded times, scaled by a speed.
//
// The replay runs a clock of recorded time: position = anchor + (now − then) ×
// speed. A speed change or a pause re-anchors the clock where it stands, so the
// position never jumps. One single-shot timer wakes the replay when the next
// record is due, but at most once every kGranularity: whatever is due by then
// goes out together, in file order, so at 10× the replay wakes no more often
// than the live link polls its port, and lags the recorded times by about that
// much.
//
// Records go to sinks: data to what the live link's bytes go to (the decoder and
// the display), link events to whoever shows them. The times given to the sinks
// are the records' times, in microseconds since the recording's start.
//
//     recording::ReplaySource replay("flight.nvlog");   // throws RecordingError
//     replay.setDataSink([&](std::int64_t t, std::span<const std::uint8_t> b) { link.Feed(t, b); });
//     QObject::connect(&replay, &recording::ReplaySource::finished, ...);
//     replay.setSpeed(2);
//     replay.start();
#include "RecordingReader.h"

#include <QObject>
#include <QTimer>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

namespace recording {

class ReplaySource : public QObject {
    Q_OBJECT
public:
    using DataSink = std::function<void(std::int64_t timeUs, std::span<const std::uint8_t> bytes)>;
    using EventSink = std::function<void(std::int64_t timeUs, EventKind kind, std::string_view portName)>;

    static constexpr std::array<double, 6> kSpeeds{0.25, 0.5, 1, 2, 4, 10};
    static constexpr std::chrono::milliseconds kGranularity{8};

    // Reads the file through once (for its length) and opens it for playing;
    // throws RecordingError for a file that is not a whole recording.
    explicit ReplaySource(const std::filesystem::path& file, QObject* parent = nullptr);
    ~ReplaySource() override;

    const RecordingSummary& summary() const { return summary_; }

    // Sinks must not destroy the source while it calls them (deleteLater does).
    void setDataSink(DataSink sink) { dataSink_ = std::move(sink); }
    void setEventSink(EventSink sink) { eventSink_ = std::move(sink); }

    // Starts playing from the beginning (at the current speed, unpaused).
    void start();
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    bool isPlaying() const { return started_ && !finished_; }
    bool isFinished() const { return finished_; }

    // Any speed above zero; the menus offer kSpeeds. Takes effect at once, from
    // the position reached.
    void setSpeed(double speed);
    double speed() const { return speed_; }

    // Recorded time reached, in microseconds since the recording's start.
    std::int64_t positionUs() const;

signals:
    // After the last record went out; the file may have been cut off
    // (summary().cutOff) or, if it changed since it was opened, turned out
    // damaged (problem() then says how).
    void finished();

public:
    const std::string& problem() const { return problem_; }

private:
    using Clock = std::chrono::steady_clock;

    void Tick();
    void Schedule();
    bool ReadNext();
    void Deliver(const Record& record);
    void Finish();
    Clock::time_point DueAt(std::int64_t recordedUs) const;

    std::filesystem::path path_;
    RecordingSummary summary_;
    std::unique_ptr<RecordingReader> reader_;
    Record next_;
    bool hasNext_ = false;

    DataSink dataSink_;
    EventSink eventSink_;
    QTimer timer_;
    Clock::time_point lastWake_{};

    double speed_ = 1;
    bool started_ = false;
    bool paused_ = false;
    bool finished_ = false;
    // The clock: at anchorWall_ the position was anchorUs_.
    Clock::time_point anchorWall_{};
    std::int64_t anchorUs_ = 0;
    std::string problem_;
};

} // namespace recording
