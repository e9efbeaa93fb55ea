#pragma once
// Files for the recording tests: a private folder, whole files in and out, and
// recordings built byte by byte (to damage them at will).
#include "RecordingFormat.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace recordingtest {

class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "novalk-recording-test-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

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
