#pragma once
// Reads a recording record by record, checking it as it goes.
//
// Lenient about one thing only: the end. A file cut off by a crash or a full disk
// ends inside a record (or in a run of zeros, where a crash left the file longer
// than what reached the disk); the reader stops at the last whole record and
// says so with cutOff(). Everything else that does not fit the format is damage
// and throws RecordingError with a message naming the file and the place:
// another file's first bytes, another format version, an unknown record kind, a
// byte count beyond kMaxRecordBytes, an event whose port name is too long,
// times that go backwards or jump further than kMaxGapUs, non-zero padding.
//
//     recording::RecordingReader reader("flight.nvlog");
//     recording::Record record;
//     while (reader.Next(record)) use(record);
//     if (reader.cutOff()) tell("the file ends early; read up to its last whole record");
#include "RecordingFormat.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

namespace recording {

// Where the reader's bytes come from: a file, or memory (tests, the fuzzer).
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to `count` bytes into `into`; fewer only at the end. Throws RecordingError
    // when the bytes cannot be read.
    virtual std::size_t Read(std::uint8_t* into, std::size_t count) = 0;
};

class RecordingReader {
public:
    // Opens the file and checks its header; throws RecordingError when it cannot
    // be opened or is no recording.
    explicit RecordingReader(const std::filesystem::path& file);
    // The same over bytes in memory, named `name` in messages.
    RecordingReader(std::span<const std::uint8_t> bytes, std::string name);
    ~RecordingReader();

    const RecordingHeader& header() const { return header_; }

    // The next whole record; false at the end of the file, or at a cut-off tail
    // (cutOff() is then true). The record's byte buffer is reused between calls.
    bool Next(Record& record);

    bool cutOff() const { return cutOff_; }
    std::uint64_t recordsRead() const { return records_; }
    // Bytes of the file taken up by the header and the whole records read.
    std::uint64_t offset() const { return offset_; }

private:
    RecordingReader(std::unique_ptr<ByteSource> source, std::string name);
    void ReadHeader();
    [[noreturn]] void Damaged(const std::string& what) const;
    // After a record header that is not one: a cut-off tail when only zeros
    // follow, damage otherwise.
    bool ZerosToTheEnd();

    std::unique_ptr<ByteSource> source_;
    std::string name_;
    RecordingHeader header_;
    std::uint64_t offset_ = 0;
    std::uint64_t records_ = 0;
    std::uint64_t lastTimeUs_ = 0;
    bool cutOff_ = false;
    bool ended_ = false;
};

// What a whole recording holds, read once from end to end.
struct RecordingSummary {
    RecordingHeader header;
    std::uint64_t records = 0;
    std::uint64_t dataBytes = 0;
    std::uint64_t durationUs = 0; // time of the last record
    bool cutOff = false;
};

// Reads the file through; throws RecordingError for a foreign or damaged file.
RecordingSummary ScanRecording(const std::filesystem::path& file);

} // namespace recording
