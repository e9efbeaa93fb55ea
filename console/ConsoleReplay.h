#pragma once
// A recording played back through the console link: the port is closed, and
// the recorded reads go through the link's Feed at their recorded times, so
// the same decoder and the same display move as they did. The recorded link
// events are told to OnRecordedEvent. At the end the last values stay shown.
// Connecting to a port ends a replay.
//
// No widgets; the frame shows the state and offers the controls.
#include "ConsoleLink.h"
#include "ReplaySource.h"

#include <QObject>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace console {

enum class ReplayState { None, Playing, Paused, Ended };

class ConsoleReplay : public QObject {
    Q_OBJECT
public:
    explicit ConsoleReplay(ConsoleLink& link, QObject* parent = nullptr);
    ~ConsoleReplay() override;

    // Opens the recording and starts playing it from its beginning, at the
    // current speed. Throws recording::RecordingError for a file that is no
    // readable recording; nothing changes then.
    void Start(const std::filesystem::path& file);
    // Ends a replay early; the values reached stay shown.
    void Stop();

    void SetPaused(bool paused);
    void SetSpeed(double speed);
    double Speed() const { return speed_; }

    ReplayState State() const { return state_; }
    const std::filesystem::path& File() const { return file_; }
    std::int64_t PositionUs() const;
    std::int64_t DurationUs() const;
    // The recording ended inside a record: it played up to its last whole one.
    bool CutOff() const;
    // Set when the file turned out damaged while playing (it changed since it was opened).
    const std::string& Problem() const { return problem_; }

    // Playing, paused, speed, ended.
    std::function<void()> OnChange;
    // A link event of the recording as it is replayed, with its recorded time.
    std::function<void(std::int64_t timeUs, recording::EventKind kind, const std::string& port)> OnRecordedEvent;

private:
    void Finished();
    void Close();
    void Changed();

    ConsoleLink& link_;
    std::unique_ptr<recording::ReplaySource> source_;
    std::filesystem::path file_;
    ReplayState state_ = ReplayState::None;
    double speed_ = 1;
    std::string problem_;
    std::int64_t endUs_ = 0;
    bool cutOff_ = false;
    int eventTap_ = 0;
};

// "2×", "0.25×".
std::string SpeedText(double speed);

} // namespace console
