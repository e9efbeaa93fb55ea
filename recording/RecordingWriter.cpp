#include "RecordingWriter.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace recording {
namespace {

// Past this much pending data the writing thread is woken at once.
constexpr std::size_t kWakeBytes = 256 * 1024;
// How often the writing thread looks whether the file is still where it was.
constexpr std::chrono::seconds kPresenceCheckInterval{1};

std::string SystemMessage(int error) { return std::generic_category().message(error); }

} // namespace

std::int64_t MonotonicNowUs()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t UtcNowUs()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

RecordingWriter::RecordingWriter(const std::filesystem::path& file, const RecordingHeader& header,
                                 std::int64_t originUs)
    : path_(file), originUs_(originUs)
{
    file_ = std::fopen(file.string().c_str(), "wb");
    if (!file_)
        throw RecordingError("Cannot create " + file.string() + ": " + SystemMessage(errno) + ".");
    // Unbuffered: every flush of the writing thread is one write to the system,
    // and nothing waits in a library buffer when a reader looks at the file.
    std::setvbuf(file_, nullptr, _IONBF, 0);
    const auto bytes = EncodeHeader(header);
    if (!Write({bytes.begin(), bytes.end()})) {
        const std::string why = error_;
        std::fclose(file_);
        throw RecordingError(why);
    }
    thread_ = std::thread([this] { Run(); });
}

RecordingWriter::~RecordingWriter() { Stop(); }

std::string RecordingWriter::error() const
{
    std::lock_guard lock(mutex_);
    return error_;
}

std::uint64_t RecordingWriter::RecordTime(std::int64_t timeUs)
{
    const std::int64_t sinceOrigin = timeUs - originUs_;
    if (sinceOrigin > 0 && static_cast<std::uint64_t>(sinceOrigin) > lastTimeUs_)
        lastTimeUs_ = static_cast<std::uint64_t>(sinceOrigin);
    return lastTimeUs_;
}

void RecordingWriter::AppendData(std::int64_t timeUs, std::span<const std::uint8_t> bytes)
{
    const std::uint64_t time = RecordTime(timeUs);
    while (!bytes.empty()) {
        const std::size_t count = std::min<std::size_t>(bytes.size(), kMaxRecordBytes);
        Append(time, EventKind::Data, bytes.first(count), false);
        bytes = bytes.subspan(count);
    }
}

void RecordingWriter::AppendEvent(std::int64_t timeUs, EventKind kind, std::string_view portName)
{
    // The name as the header keeps it: cut to its field, never inside a character.
    const std::string_view name = FitText(portName, kPortNameField);
    Append(RecordTime(timeUs), kind, {reinterpret_cast<const std::uint8_t*>(name.data()), name.size()}, true);
}

void RecordingWriter::Append(std::uint64_t timeUs, EventKind kind, std::span<const std::uint8_t> bytes,
                             bool urgent)
{
    if (failed() || stopped_.load(std::memory_order_relaxed))
        return;
    std::unique_lock lock(mutex_);
    if (pending_.size() + kRecordHeaderSize + bytes.size() > kMaxPendingBytes) {
        // The writing thread is stuck in a write: stop here rather than hold
        // the program's memory hostage.
        error_ = "Recording stopped: the disk does not keep up with " + path_.string() + ".";
        failed_.store(true, std::memory_order_release);
        return;
    }
    AppendRecord(pending_, timeUs, kind, bytes);
    const bool wake = urgent || pending_.size() >= kWakeBytes;
    urgent_ = urgent_ || wake;
    lock.unlock();
    if (wake)
        wake_.notify_one();
}

void RecordingWriter::Stop()
{
    if (stopped_.exchange(true))
        return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void RecordingWriter::Run()
{
    std::vector<std::uint8_t> writing;
    auto nextPresenceCheck = std::chrono::steady_clock::now() + kPresenceCheckInterval;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait_for(lock, kFlushInterval, [this] { return stopping_ || urgent_; });
        urgent_ = false;
        const bool stopping = stopping_;
        writing.swap(pending_);
        lock.unlock();

        // After an overflow what is pending still goes out: the file then ends
        // at a whole record, where the appends stopped.
        bool ok = Write(writing) && !failed();
        writing.clear();
        if (ok && std::chrono::steady_clock::now() >= nextPresenceCheck) {
            ok = FileStillThere();
            nextPresenceCheck = std::chrono::steady_clock::now() + kPresenceCheckInterval;
        }
        lock.lock();
        if (!ok) {
            pending_.clear();
            pending_.shrink_to_fit();
            break;
        }
        if (stopping)
            break;
    }
    lock.unlock();
    std::fclose(file_);
    file_ = nullptr;
}

bool RecordingWriter::Write(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.empty())
        return true;
    const std::size_t written = std::fwrite(bytes.data(), 1, bytes.size(), file_);
    bytesWritten_.fetch_add(written, std::memory_order_relaxed);
    if (written == bytes.size())
        return true;
    Fail("Recording stopped: " + path_.string() + " could not be written (" + SystemMessage(errno) +
         "). It holds what was recorded until then.");
    return false;
}

bool RecordingWriter::FileStillThere()
{
    std::error_code error;
    if (std::filesystem::exists(path_, error) || error)
        return true;
    Fail("Recording stopped: " + path_.string() + " is gone (deleted or moved, or its folder was removed).");
    return false;
}

void RecordingWriter::Fail(const std::string& why)
{
    {
        std::lock_guard lock(mutex_);
        error_ = why;
    }
    failed_.store(true, std::memory_order_release);
}

} // namespace recording
