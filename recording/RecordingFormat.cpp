/*
 * Writes a recording as bytes: a header of fixed size with the mark, format version, start time,
 * serial line settings, port name and program version, then records appended one after another,
 * each its time, kind byte and payload length followed by the payload. Every integer goes out
 * little-endian through a writer that only advances a raw pointer, so each caller hands it a
 * buffer already sized for everything it will write.
 */
#include "RecordingFormat.h"

#include <algorithm>
#include <cstring>

namespace recording {
namespace {

class LittleEndianWriter {
public:
    explicit LittleEndianWriter(std::uint8_t* at) : at_(at) {}

    template <typename Unsigned>
    void put(Unsigned value)
    {
        // Lowest byte first: a std::uint16_t 0x1234 is written as 34 12.
        for (std::size_t i = 0; i < sizeof(Unsigned); ++i)
            *at_++ = static_cast<std::uint8_t>(value >> (8 * i));
    }

    void putText(std::string_view text, std::size_t field)
    {
        const std::string_view fitting = FitText(text, field);
        std::memcpy(at_, fitting.data(), fitting.size());
        // The text is at most field - 1 bytes, so the zeros fill the rest and at least one zero
        // ends every text field.
        std::memset(at_ + fitting.size(), 0, field - fitting.size());
        at_ += field;
    }

private:
    std::uint8_t* at_;
};

} // namespace

std::string_view FitText(std::string_view text, std::size_t field)
{
    // Keeps one byte of the field for the ending zero. With "abcé" (é is C3 A9) and a field of 5,
    // the cut falls at 4 on A9, a continuation byte, so it moves back to 3 and "abc" is kept.
    std::size_t length = std::min(text.size(), field - 1);
    // A continuation byte (10xxxxxx) at the cut means the cut is inside a character.
    while (length > 0 && length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    return text.substr(0, length);
}

bool IsKnownKind(std::uint8_t kind)
{
    // A range check: every byte value from Data through Disconnected counts as a known kind.
    return kind >= static_cast<std::uint8_t>(EventKind::Data) && kind <= static_cast<std::uint8_t>(EventKind::Disconnected);
}

const char* KindName(EventKind kind)
{
    switch (kind) {
    case EventKind::Data: return "data";
    case EventKind::Connected: return "connected";
    case EventKind::LinkLost: return "link lost";
    case EventKind::Reconnected: return "reconnected";
    case EventKind::Disconnected: return "disconnected";
    }
    // Reached for a value outside the named kinds, such as a byte read from a file and cast to
    // EventKind.
    return "unknown";
}

std::array<std::uint8_t, kHeaderSize> EncodeHeader(const RecordingHeader& header)
{
    std::array<std::uint8_t, kHeaderSize> bytes{};
    std::copy(kMark.begin(), kMark.end(), bytes.begin());
    LittleEndianWriter out(bytes.data() + kMark.size());
    out.put(kFormatVersion);
    out.put(std::uint16_t{0});
    // A negative start time goes out as its two's-complement bit pattern.
    out.put(static_cast<std::uint64_t>(header.startUtcUs));
    out.put(header.line.baudRate);
    out.put(header.line.dataBits);
    out.put(static_cast<std::uint8_t>(header.line.parity));
    out.put(header.line.stopBits);
    out.put(std::uint8_t{0});
    out.putText(header.portName, kPortNameField);
    out.putText(header.programVersion, kProgramVersionField);
    return bytes;
}

void AppendRecord(std::vector<std::uint8_t>& out, std::uint64_t timeUs, EventKind kind,
                  std::span<const std::uint8_t> bytes)
{
    const std::size_t at = out.size();
    // The vector grows before the writer starts, since the writer never grows it.
    out.resize(at + kRecordHeaderSize + bytes.size());
    LittleEndianWriter header(out.data() + at);
    header.put(timeUs);
    header.put(static_cast<std::uint8_t>(kind));
    header.put(static_cast<std::uint32_t>(bytes.size()));
    // memcpy needs valid pointers even when the size is zero, and an empty span may hold a null
    // pointer.
    if (!bytes.empty())
        std::memcpy(out.data() + at + kRecordHeaderSize, bytes.data(), bytes.size());
}

} // namespace recording
