// Any file offered as a recording: the reader either refuses it with its error
// or reads records that are exactly the file's bytes — each header and record
// written out again gives the bytes it was read from, times never go back, and
// a file read to its end without a cut leaves no byte unread.
#include "RecordingReader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const std::uint8_t> file(data, size);
    try {
        recording::RecordingReader reader(file, "fuzz.nvlog");
        const auto header = recording::EncodeHeader(reader.header());
        if (!std::equal(header.begin(), header.end(), file.begin()))
            std::abort();
        recording::Record record;
        std::uint64_t lastTime = 0;
        std::vector<std::uint8_t> again;
        while (true) {
            const std::uint64_t at = reader.offset();
            if (!reader.Next(record))
                break;
            if (record.timeUs < lastTime || record.bytes.size() > recording::kMaxRecordBytes)
                std::abort();
            lastTime = record.timeUs;
            again.clear();
            recording::AppendRecord(again, record.timeUs, record.kind, record.bytes);
            if (reader.offset() != at + again.size() || !std::equal(again.begin(), again.end(), file.begin() + at))
                std::abort();
        }
        if (!reader.cutOff() && reader.offset() != size)
            std::abort();
        if (reader.cutOff() && reader.offset() >= size)
            std::abort();
    } catch (const recording::RecordingError&) {
    }
    return 0;
}
