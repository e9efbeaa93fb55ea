/*
 * Replays a recording on the Qt event loop: a clock of recorded time anchored at a wall-clock
 * moment, and one single-shot timer that Tick uses to send due records to the sinks before
 * Schedule arms it for the next one. start opens a fresh reader each time, and pause, resume and
 * setSpeed re-anchor the clock. Read errors during play end the replay through Finish, with
 * problem() saying why.
 */
#include "ReplaySource.h"

#include <algorithm>

namespace recording {

ReplaySource::ReplaySource(const std::filesystem::path& file, QObject* parent)
    : QObject(parent), path_(file), summary_(ScanRecording(file))
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
}

ReplaySource::~ReplaySource() = default;

void ReplaySource::start()
{
    timer_.stop();
    problem_.clear();
    started_ = true;
    paused_ = false;
    finished_ = false;
    anchorUs_ = 0;
    anchorWall_ = Clock::now();
    // Set one granularity back so the first Schedule is not held off by the wake limit.
    lastWake_ = anchorWall_ - kGranularity;
    try {
        reader_ = std::make_unique<RecordingReader>(path_);
        hasNext_ = ReadNext();
    } catch (const RecordingError& error) {
        problem_ = error.what();
        hasNext_ = false;
    }
    // The first records go out from the event loop, not from inside start().
    timer_.start(0);
}

void ReplaySource::pause()
{
    if (!isPlaying() || paused_)
        return;
    // Taken before paused_ is set, because positionUs returns the anchor while paused.
    anchorUs_ = positionUs();
    anchorWall_ = Clock::now();
    paused_ = true;
    timer_.stop();
}

void ReplaySource::resume()
{
    if (!paused_)
        return;
    // Re-anchoring the wall clock keeps the paused time out of the position.
    anchorWall_ = Clock::now();
    paused_ = false;
    if (isPlaying())
        Schedule();
}

void ReplaySource::setSpeed(double speed)
{
    // Also rejects NaN, which fails every comparison.
    if (!(speed > 0))
        return;
    anchorUs_ = positionUs();
    anchorWall_ = Clock::now();
    speed_ = speed;
    if (isPlaying() && !paused_)
        Schedule();
}

std::int64_t ReplaySource::positionUs() const
{
    if (!started_ || paused_ || finished_)
        return anchorUs_;
    const auto elapsed = std::chrono::duration<double, std::micro>(Clock::now() - anchorWall_).count();
    // Anchor 1,000,000 µs and 500,000 µs elapsed at speed 2 give 2,000,000 µs.
    return anchorUs_ + static_cast<std::int64_t>(elapsed * speed_);
}

ReplaySource::Clock::time_point ReplaySource::DueAt(std::int64_t recordedUs) const
{
    // The inverse of positionUs: recorded 3,000,000 µs with anchor 1,000,000 µs at speed 4 is due
    // 500,000 µs after anchorWall_.
    const double wallUs = static_cast<double>(recordedUs - anchorUs_) / speed_;
    return anchorWall_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::micro>(wallUs));
}

void ReplaySource::Tick()
{
    lastWake_ = Clock::now();
    const std::int64_t position = positionUs();
    // paused_ is checked on every pass because a sink may pause the replay.
    while (hasNext_ && !paused_ && static_cast<std::int64_t>(next_.timeUs) <= position) {
        Deliver(next_);
        hasNext_ = ReadNext();
    }
    if (!hasNext_)
        Finish();
    else
        Schedule();
}

void ReplaySource::Schedule()
{
    if (!hasNext_ || paused_ || finished_)
        return;
    // Never sooner than kGranularity after the last wake, so records due within that time go out
    // together.
    const auto wake = std::max(DueAt(static_cast<std::int64_t>(next_.timeUs)), lastWake_ + kGranularity);
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(wake - Clock::now());
    // Rounded up so the timer never fires before the record is due; clamped to fit the int that
    // QTimer takes.
    timer_.start(static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(wait.count(), 0, 24 * 3600 * 1000)));
}

bool ReplaySource::ReadNext()
{
    try {
        return reader_->Next(next_);
    } catch (const RecordingError& error) {
        problem_ = error.what();
        return false;
    }
}

void ReplaySource::Deliver(const Record& record)
{
    const auto time = static_cast<std::int64_t>(record.timeUs);
    if (record.kind == EventKind::Data) {
        if (dataSink_)
            dataSink_(time, record.bytes);
    } else if (eventSink_) {
        eventSink_(time, record.kind,
                   std::string_view(reinterpret_cast<const char*>(record.bytes.data()), record.bytes.size()));
    }
}

void ReplaySource::Finish()
{
    if (finished_)
        return;
    // Leaves positionUs at the recording's length from the scan.
    anchorUs_ = static_cast<std::int64_t>(summary_.durationUs);
    finished_ = true;
    timer_.stop();
    reader_.reset();
    emit finished();
}

} // namespace recording
