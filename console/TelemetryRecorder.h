#pragma once
// Records what the console link reads: while recording, every read reaches the
// file exactly as read, with its time, and the link's events (connected, lost,
// reconnected, disconnected) are marked in it. A loss and a reconnect are part
// of the recording; the user's Disconnect ends it, as do Stop and quitting.
//
// No widgets. The recording's writer never makes the link wait; its status is
// polled here four times a second, and a write error (a full disk, a removed
// folder) ends the recording and is reported through OnFailed. While not
// recording the recorder listens to nothing.
#include "ConsoleLink.h"
#include "RecordingWriter.h"

#include <QObject>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class QTimer;

namespace serial {
class TComm;
}

namespace console {

class TelemetryRecorder : public QObject {
    Q_OBJECT
public:
    static constexpr int StatusIntervalMs = 250;

    // `comm` says the line settings the header keeps.
    TelemetryRecorder(ConsoleLink& link, const serial::TComm& comm, QObject* parent = nullptr);
    ~TelemetryRecorder() override;

    // Creates the file and starts recording (a recording in progress ends
    // first). Throws recording::RecordingError when the file cannot be created.
    void Start(const std::filesystem::path& file);
    // Ends the recording; what was read until now is in the file.
    void Stop();

    bool IsRecording() const { return writer_ != nullptr; }
    const std::filesystem::path& File() const { return file_; }
    // Bytes in the file so far; microseconds since the recording started.
    std::uint64_t FileBytes() const;
    std::int64_t ElapsedUs() const;

    // Started or ended (by Stop, the user's Disconnect or a write error).
    std::function<void()> OnChange;
    // A write error ended the recording; the message says why, naming the file.
    std::function<void(const std::string& message)> OnFailed;

private:
    void Record(std::int64_t timeUs, LinkEvent event, const std::string& port);
    void CheckWriter();
    void End();

    ConsoleLink& link_;
    const serial::TComm& comm_;
    QTimer* status_;
    std::unique_ptr<recording::RecordingWriter> writer_;
    std::filesystem::path file_;
    std::uint64_t lastFileBytes_ = 0;
    std::int64_t startUs_ = 0;
    int bytesTap_ = 0;
    int eventTap_ = 0;
};

// "novalk-YYYYMMDD-HHMMSS.nvlog" for the local time now.
std::string DefaultRecordingName();

} // namespace console
