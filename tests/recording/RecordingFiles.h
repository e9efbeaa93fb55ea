#pragma once
// Files for the recording tests: a private folder, whole files in and out, a
// disk that fills up, and recordings built byte by byte (to damage them at will).
#include "RecordingFormat.h"
#include "TestFiles.h"

#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

namespace recordingtest {

using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

// A file-size limit for this process, as a full disk looks to a writer (the
// write that crosses it is cut short, the next one fails); restored afterwards.
// Needs no privileges, unlike a small file system.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, savedHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*savedHandler_)(int) = SIG_DFL;
};

inline recording::RecordingHeader SomeHeader()
{
    return {.startUtcUs = 1'765'000'000'000'000, // December 2025
            .line = {},
            .portName = "/dev/ttyUSB0",
            .programVersion = "flightdesk test"};
}

// A recording's bytes: its header, then records appended as they come.
class RecordingBytes {
public:
    explicit RecordingBytes(const recording::RecordingHeader& header = SomeHeader())
    {
        const auto head = recording::EncodeHeader(header);
        bytes.assign(head.begin(), head.end());
    }

    RecordingBytes& data(std::uint64_t timeUs, const std::vector<std::uint8_t>& data)
    {
        recording::AppendRecord(bytes, timeUs, recording::EventKind::Data, data);
        return *this;
    }
    RecordingBytes& event(std::uint64_t timeUs, recording::EventKind kind, const std::string& port)
    {
        recording::AppendRecord(bytes, timeUs, kind, {reinterpret_cast<const std::uint8_t*>(port.data()), port.size()});
        return *this;
    }
    // A record header of any content (to damage a file).
    RecordingBytes& rawRecordHeader(std::uint64_t timeUs, std::uint8_t kind, std::uint32_t count)
    {
        for (int i = 0; i < 8; ++i)
            bytes.push_back(static_cast<std::uint8_t>(timeUs >> (8 * i)));
        bytes.push_back(kind);
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(count >> (8 * i)));
        return *this;
    }

    std::vector<std::uint8_t> bytes;
};

} // namespace recordingtest
