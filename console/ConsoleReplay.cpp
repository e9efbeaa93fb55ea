/*
 * Plays a recording through the link. Start opens a ReplaySource, sends its reads to the link's
 * Feed and its events to OnRecordedEvent, puts the link into replay and starts the source. The
 * replay ends by Stop, by the source's finished signal, or by a Connected event heard through the
 * event tap. Close drops the source and hands the link back, keeping the position reached in
 * endUs_, so PositionUs and DurationUs still answer once the source is gone. Each change of state
 * is told through Changed.
 */
#include "ConsoleReplay.h"

#include "NumberFormat.h"

namespace console {

// The number is formatted with '.' as the decimal mark, whatever the locale, then the sign is
// appended: 0.25 gives "0.25×".
std::string SpeedText(double speed) { return platform::FormatGeneral(speed, '.') + "\u00D7"; }

ConsoleReplay::ConsoleReplay(ConsoleLink& link, QObject* parent) : QObject(parent), link_(link)
{
    // Connecting to a port ends a replay: the port's bytes take over the display.
    eventTap_ = link_.AddEventTap([this](std::int64_t, LinkEvent event, const std::string&) {
        // Only a fresh Connect ends the replay; Reconnected does not, and without a source there
        // is nothing to stop.
        if (event == LinkEvent::Connected && source_)
            Stop();
    });
}

// Removing the tap keeps the link from calling a lambda whose this has gone.
ConsoleReplay::~ConsoleReplay() { link_.RemoveTap(eventTap_); }

void ConsoleReplay::Start(const std::filesystem::path& file)
{
    // The source is built before Close, so a file that throws leaves a running replay and all its
    // state as they were.
    auto source = std::make_unique<recording::ReplaySource>(file);
    Close();
    source_ = std::move(source);
    file_ = file;
    problem_.clear();
    cutOff_ = source_->summary().cutOff;
    endUs_ = static_cast<std::int64_t>(source_->summary().durationUs);
    // Recorded reads enter the link with their recorded times, so frame times and counts follow
    // the recording's clock.
    source_->setDataSink([this](std::int64_t timeUs, std::span<const std::uint8_t> bytes) { link_.Feed(timeUs, bytes); });
    source_->setEventSink([this](std::int64_t timeUs, recording::EventKind kind, std::string_view port) {
        if (OnRecordedEvent)
            OnRecordedEvent(timeUs, kind, std::string(port));
    });
    connect(source_.get(), &recording::ReplaySource::finished, this, [this] { Finished(); });
    // BeginReplay closes any port and zeroes the link's counts, and it comes before start, so
    // every fed byte is counted from the replay's start.
    link_.BeginReplay();
    // speed_ outlives a replay: a new recording starts at the speed last chosen.
    source_->setSpeed(speed_);
    source_->start();
    state_ = ReplayState::Playing;
    Changed();
}

void ConsoleReplay::Stop()
{
    if (!source_)
        return;
    Close();
    state_ = ReplayState::Ended;
    Changed();
}

void ConsoleReplay::SetPaused(bool paused)
{
    if (!source_ || state_ == ReplayState::Ended)
        return;
    if (paused)
        source_->pause();
    else
        source_->resume();
    state_ = paused ? ReplayState::Paused : ReplayState::Playing;
    Changed();
}

void ConsoleReplay::SetSpeed(double speed)
{
    // The negated test also turns away NaN, which fails every comparison; 0 and -1 are ignored as
    // well.
    if (!(speed > 0))
        return;
    speed_ = speed;
    if (source_)
        source_->setSpeed(speed);
    Changed();
}

// Without a source this is the position reached when it closed or finished, or 0 before any
// replay.
std::int64_t ConsoleReplay::PositionUs() const { return source_ ? source_->positionUs() : endUs_; }

std::int64_t ConsoleReplay::DurationUs() const
{
    return source_ ? static_cast<std::int64_t>(source_->summary().durationUs) : endUs_;
}

bool ConsoleReplay::CutOff() const { return cutOff_; }

void ConsoleReplay::Finished()
{
    // The problem and position are read before the source is let go.
    problem_ = source_->problem();
    endUs_ = source_->positionUs();
    // The source is in the middle of telling us: it goes once it has returned.
    source_.release()->deleteLater();
    // EndReplay changes only a link still in Replaying.
    link_.EndReplay();
    state_ = ReplayState::Ended;
    Changed();
}

// Ends the source without a word: the position reached is kept for the status.
void ConsoleReplay::Close()
{
    if (!source_)
        return;
    endUs_ = source_->positionUs();
    // Here the source is destroyed at once, not deferred as in Finished.
    source_.reset();
    // After a Connect the link is already Connected, and EndReplay leaves it so.
    link_.EndReplay();
}

void ConsoleReplay::Changed()
{
    if (OnChange)
        OnChange();
}

} // namespace console
