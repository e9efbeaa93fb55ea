#pragma once
// The recording file: what the console's link read, with the time of each read,
// and the link's events. docs/recording-format.md describes the bytes; this
// header is their one definition in code. Little-endian, fixed field sizes:
//
//   header (236 bytes): mark, format version, start time (UTC), line settings,
//                       port name, program version
//   records:            time since start (µs), kind, byte count, bytes
//
// A file is only ever appended to, record by record, and nothing in the header
// changes after it is written, so a file cut off anywhere (a crash, a full disk)
// holds every record before the cut whole.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace recording {

// The first eight bytes of every recording: "NVLOG" then CR LF and Ctrl-Z, so
// that a text-mode copy that rewrites line ends (or stops at Ctrl-Z) is caught.
inline constexpr std::array<std::uint8_t, 8> kMark{'N', 'V', 'L', 'O', 'G', '\r', '\n', 0x1A};
inline constexpr std::uint16_t kFormatVersion = 1;

inline constexpr std::size_t kPortNameField = 128;      // UTF-8, NUL-padded
inline constexpr std::size_t kProgramVersionField = 80; // UTF-8, NUL-padded
inline constexpr std::size_t kHeaderSize = 8 + 2 + 2 + 8 + 4 + 1 + 1 + 1 + 1 + kPortNameField + kProgramVersionField;
inline constexpr std::size_t kRecordHeaderSize = 8 + 1 + 4;

// The most bytes one record carries. A longer read is written as several
// records with the same time; a longer count in a file is damage.
inline constexpr std::uint32_t kMaxRecordBytes = 1 << 20;
// Records are in time order. Two records further apart than this cannot come
// from one recording session: the file is damaged.
inline constexpr std::uint64_t kMaxGapUs = 31ull * 24 * 3600 * 1'000'000;

enum class EventKind : std::uint8_t {
    Data = 1,        // bytes exactly as one read of the port returned them
    Connected = 2,   // the port was opened; the bytes are its name
    LinkLost = 3,    // the port went away (unplugged); the bytes are its name
    Reconnected = 4, // the port came back after a loss; the bytes are its name
    Disconnected = 5 // the user closed the port; the bytes are its name
};

bool IsKnownKind(std::uint8_t kind);
// "data", "connected", "link lost", "reconnected", "disconnected".
const char* KindName(EventKind kind);

struct LineSettings {
    std::uint32_t baudRate = 115200;
    std::uint8_t dataBits = 8;
    char parity = 'N'; // 'N', 'O', 'E', 'M' or 'S'
    std::uint8_t stopBits = 1;
    friend bool operator==(const LineSettings&, const LineSettings&) = default;
};

struct RecordingHeader {
    std::int64_t startUtcUs = 0; // microseconds since 1970-01-01 00:00 UTC
    LineSettings line;
    std::string portName;        // at most kPortNameField - 1 bytes are kept
    std::string programVersion;  // at most kProgramVersionField - 1 bytes are kept
    friend bool operator==(const RecordingHeader&, const RecordingHeader&) = default;
};

struct Record {
    std::uint64_t timeUs = 0; // since the recording's start
    EventKind kind = EventKind::Data;
    std::vector<std::uint8_t> bytes;
    friend bool operator==(const Record&, const Record&) = default;
};

// A file that is not a recording, or a damaged one. The message is a sentence
// for the user, naming the file.
class RecordingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The longest beginning of `text` that fits a NUL-padded field of `field`
// bytes (at most field - 1 bytes), never cut inside a UTF-8 sequence.
std::string_view FitText(std::string_view text, std::size_t field);

// The header's bytes. Names longer than their field are cut at a character boundary.
std::array<std::uint8_t, kHeaderSize> EncodeHeader(const RecordingHeader& header);

// Appends one record's bytes to `out`.
void AppendRecord(std::vector<std::uint8_t>& out, std::uint64_t timeUs, EventKind kind,
                  std::span<const std::uint8_t> bytes);

} // namespace recording
