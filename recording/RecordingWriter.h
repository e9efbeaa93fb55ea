#pragma once
// Writes a recording without ever making its caller wait for the disk.
//
// The caller (the console's GUI thread, at up to 1280 frames a second) appends
// records; each append serialises the record into a pending buffer under a lock
// that the writing thread holds only to swap buffers. The writing thread wakes
// every kFlushInterval (sooner for an event, or when much is pending) and writes
// what is pending in one unbuffered write, so a reader of the file in progress
// sees every record up to the last flush, whole or cut at its end.
//
// A write error (a full disk, a file-size limit, a file whose folder was
// removed) stops the recording: later appends are dropped, the file is closed
// and stays readable up to the last whole record that reached it. The owner
// learns of it by polling failed() and error() — the status bar's timer does —
// so the writer needs no event loop of its own.
//
//     recording::RecordingWriter writer(path, header, recording::MonotonicNowUs());
//     link.onBytes = [&](std::int64_t t, std::span<const std::uint8_t> b) { writer.AppendData(t, b); };
//     ... every 250 ms: if (writer.failed()) show(writer.error());
//     writer.Stop();
#include "RecordingFormat.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace recording {

// Now on the steady clock in microseconds: the clock of the times handed to AppendData.
std::int64_t MonotonicNowUs();
// Now in microseconds since 1970-01-01 00:00 UTC, for RecordingHeader::startUtcUs.
std::int64_t UtcNowUs();

class RecordingWriter {
public:
    static constexpr std::chrono::milliseconds kFlushInterval{200};
    // A disk that stalls for this much pending data (about 25 minutes at the
    // full line rate) fails the recording rather than the program's memory.
    static constexpr std::size_t kMaxPendingBytes = 64u << 20;

    // Creates `file` (replacing one that exists) and writes the header; throws
    // RecordingError when it cannot. `originUs` is the recording's time zero on
    // the clock of the times given to the appends.
    RecordingWriter(const std::filesystem::path& file, const RecordingHeader& header, std::int64_t originUs);
    // Stops, writing what is pending.
    ~RecordingWriter();
    RecordingWriter(const RecordingWriter&) = delete;
    RecordingWriter& operator=(const RecordingWriter&) = delete;

    // From one thread only (the link's). Times before the origin, or before the
    // previous record's, are written as that time: records stay in order.
    void AppendData(std::int64_t timeUs, std::span<const std::uint8_t> bytes);
    void AppendEvent(std::int64_t timeUs, EventKind kind, std::string_view portName);

    // Writes what is pending and closes the file; later appends are dropped.
    // Waits for the writing thread (which has at most kFlushInterval of data to write).
    void Stop();

    // Polled by the owner: once failed, error() says why, in a sentence naming the file.
    bool failed() const { return failed_.load(std::memory_order_acquire); }
    std::string error() const;
    // Bytes of the file that reached the system, the header included.
    std::uint64_t bytesWritten() const { return bytesWritten_.load(std::memory_order_relaxed); }
    const std::filesystem::path& file() const { return path_; }

private:
    std::uint64_t RecordTime(std::int64_t timeUs);
    void Append(std::uint64_t timeUs, EventKind kind, std::span<const std::uint8_t> bytes, bool urgent);
    void Run();
    bool Write(const std::vector<std::uint8_t>& bytes);
    bool FileStillThere();
    void Fail(const std::string& why);

    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
    std::int64_t originUs_;
    std::uint64_t lastTimeUs_ = 0; // the appending thread's only

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<std::uint8_t> pending_;
    bool urgent_ = false;
    bool stopping_ = false;
    std::string error_;

    std::atomic<bool> failed_{false};
    std::atomic<bool> stopped_{false};
    std::atomic<std::uint64_t> bytesWritten_{0};
    std::thread thread_;
};

} // namespace recording
