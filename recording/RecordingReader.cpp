/*
 * Reads and checks a recording from a file or from bytes in memory, both behind one ByteSource
 * interface that the reader pulls fixed-size pieces from. The constructor reads and checks the
 * header at once; each Next then reads one record header, checks it against the previous record's
 * time, and reads its bytes. A short read at the end marks the file as cut off rather than
 * damaged, and so does a tail of zeros. ScanRecording runs a reader through the whole file to fill
 * a RecordingSummary.
 */
#include "RecordingReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

namespace recording {
namespace {

class FileSource : public ByteSource {
public:
    FileSource(const std::filesystem::path& file, const std::string& name)
        : name_(name), file_(std::fopen(file.string().c_str(), "rb"))
    {
        if (!file_)
            throw RecordingError("Cannot open " + name + ": " + std::generic_category().message(errno) + ".");
        // Full buffering with a 1 MiB buffer, since the reader asks for many small pieces (13-byte
        // record headers).
        std::setvbuf(file_, nullptr, _IOFBF, 1 << 20);
    }
    ~FileSource() override { std::fclose(file_); }

    std::size_t Read(std::uint8_t* into, std::size_t count) override
    {
        const std::size_t got = std::fread(into, 1, count, file_);
        // A short count without ferror is the end of the file, which the caller sees as fewer
        // bytes.
        if (got < count && std::ferror(file_))
            throw RecordingError("Cannot read " + name_ + ": " + std::generic_category().message(errno) + ".");
        return got;
    }

private:
    std::string name_;
    std::FILE* file_;
};

class MemorySource : public ByteSource {
public:
    explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t Read(std::uint8_t* into, std::size_t count) override
    {
        // at_ never passes bytes_.size(), so the subtraction cannot wrap.
        const std::size_t got = std::min(count, bytes_.size() - at_);
        if (got == 0) // an empty span may have no data at all: memcpy wants a pointer
            return 0;
        std::memcpy(into, bytes_.data() + at_, got);
        at_ += got;
        return got;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

// Reads consecutive little-endian fields from a buffer with no bounds check: the caller's buffer
// must hold every field it asks for.
class LittleEndianReader {
public:
    explicit LittleEndianReader(const std::uint8_t* at) : at_(at) {}

    template <typename Unsigned>
    Unsigned get()
    {
        Unsigned value = 0;
        for (std::size_t i = 0; i < sizeof(Unsigned); ++i)
            value |= static_cast<Unsigned>(static_cast<Unsigned>(*at_++) << (8 * i));
        return value;
    }

    // A NUL-padded text field; empty optional when it has no NUL or stray bytes
    // after the first NUL.
    bool getText(std::size_t field, std::string& text)
    {
        // Returns true only when the field has a NUL and nothing but NULs after it; the text is
        // everything before the first NUL (the whole field when it has none), and the reader moves
        // past the whole field in both cases.
        const auto* end = at_ + field;
        const auto* nul = std::find(at_, end, 0);
        const bool clean = nul != end && std::all_of(nul, end, [](std::uint8_t b) { return b == 0; });
        text.assign(at_, nul);
        at_ = end;
        return clean;
    }

private:
    const std::uint8_t* at_;
};

bool AllZero(std::span<const std::uint8_t> bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

std::string Seconds(std::uint64_t us)
{
    // Cut to whole milliseconds: 1234567 µs gives "1.234 s" and 5000 µs gives "0.005 s".
    const std::uint64_t ms = us / 1000;
    std::string fraction = std::to_string(ms % 1000);
    return std::to_string(ms / 1000) + "." + std::string(3 - fraction.size(), '0') + fraction + " s";
}

} // namespace

RecordingReader::RecordingReader(const std::filesystem::path& file)
    : RecordingReader(std::make_unique<FileSource>(file, file.string()), file.string())
{
}

RecordingReader::RecordingReader(std::span<const std::uint8_t> bytes, std::string name)
    : RecordingReader(std::make_unique<MemorySource>(bytes), std::move(name))
{
}

RecordingReader::RecordingReader(std::unique_ptr<ByteSource> source, std::string name)
    : source_(std::move(source)), name_(std::move(name))
{
    ReadHeader();
}

RecordingReader::~RecordingReader() = default;

void RecordingReader::Damaged(const std::string& what) const
{
    // offset_ is still the start of the record being checked and records_ + 1 its number from one,
    // because both advance only after a whole record is read.
    throw RecordingError(name_ + " is damaged at byte " + std::to_string(offset_) + " (record " +
                         std::to_string(records_ + 1) + "): " + what + ".");
}

void RecordingReader::ReadHeader()
{
    std::array<std::uint8_t, kHeaderSize> bytes{};
    const std::size_t got = source_->Read(bytes.data(), bytes.size());
    if (got == 0)
        throw RecordingError(name_ + " is empty: it holds no recording.");
    // Only the bytes that arrived are compared, so a file shorter than the mark that begins like
    // one gets through here and is rejected below as cut off.
    if (!std::equal(bytes.begin(), bytes.begin() + std::min(got, kMark.size()), kMark.begin()))
        throw RecordingError(name_ + " is not a flightdesk recording: it does not begin with the recording mark.");
    LittleEndianReader in(bytes.data() + kMark.size());
    // The version is checked before the length, so a short file of another version is reported by
    // its version.
    if (got >= kMark.size() + 2) {
        const auto version = in.get<std::uint16_t>();
        if (version != kFormatVersion)
            throw RecordingError(name_ + " is a recording in format version " + std::to_string(version) +
                                 "; this flightdesk reads version " + std::to_string(kFormatVersion) + " only.");
    }
    if (got < kHeaderSize)
        throw RecordingError(name_ + " was cut off inside its header: it holds no telemetry.");

    // All fields are read before any is checked; the array is zero-filled and kHeaderSize long, so
    // these reads stay inside it.
    const auto reserved1 = in.get<std::uint16_t>();
    header_.startUtcUs = static_cast<std::int64_t>(in.get<std::uint64_t>());
    header_.line.baudRate = in.get<std::uint32_t>();
    header_.line.dataBits = in.get<std::uint8_t>();
    header_.line.parity = static_cast<char>(in.get<std::uint8_t>());
    header_.line.stopBits = in.get<std::uint8_t>();
    const auto reserved2 = in.get<std::uint8_t>();
    const bool portClean = in.getText(kPortNameField, header_.portName);
    const bool versionClean = in.getText(kProgramVersionField, header_.programVersion);

    const auto damagedHeader = [this](const std::string& what) {
        throw RecordingError(name_ + " has a damaged header: " + what + ".");
    };
    if (reserved1 != 0 || reserved2 != 0)
        damagedHeader("its reserved bytes are not zero");
    if (header_.line.baudRate == 0 || header_.line.dataBits < 5 || header_.line.dataBits > 8 ||
        std::string_view("NOEMS").find(header_.line.parity) == std::string_view::npos ||
        (header_.line.stopBits != 1 && header_.line.stopBits != 2))
        damagedHeader("its line settings are impossible");
    if (!portClean)
        damagedHeader("its port name field is not a text");
    if (!versionClean)
        damagedHeader("its program version field is not a text");
    // Records start right after the 236-byte header.
    offset_ = kHeaderSize;
}

bool RecordingReader::ZerosToTheEnd()
{
    std::vector<std::uint8_t> chunk(64 * 1024);
    // Consumes the rest of the source in 64 KiB pieces and stops at the first piece holding a
    // non-zero byte.
    while (const std::size_t got = source_->Read(chunk.data(), chunk.size())) {
        if (!AllZero(std::span(chunk).first(got)))
            return false;
    }
    return true;
}

bool RecordingReader::Next(Record& record)
{
    if (ended_)
        return false;
    std::array<std::uint8_t, kRecordHeaderSize> head{};
    const std::size_t got = source_->Read(head.data(), head.size());
    // Nothing left means a clean end; 1 to 12 bytes mean a record cut inside its header.
    if (got < head.size()) {
        ended_ = true;
        cutOff_ = got > 0;
        return false;
    }
    LittleEndianReader in(head.data());
    const auto timeUs = in.get<std::uint64_t>();
    const auto kind = in.get<std::uint8_t>();
    const auto count = in.get<std::uint32_t>();

    std::string problem;
    // The checks run in this order and only the first failure is reported; a kind of zero is
    // unknown, which is what leads to the zero-tail test below.
    if (!IsKnownKind(kind))
        problem = "unknown record kind " + std::to_string(kind);
    else if (kind == static_cast<std::uint8_t>(EventKind::Data) && count == 0)
        problem = "a data record without bytes";
    else if (count > kMaxRecordBytes)
        problem = "a record of " + std::to_string(count) + " bytes, more than a recording ever holds";
    else if (kind != static_cast<std::uint8_t>(EventKind::Data) && count >= kPortNameField)
        problem = "an event whose port name is " + std::to_string(count) + " bytes long";
    else if (timeUs < lastTimeUs_)
        problem = "its time goes back from " + Seconds(lastTimeUs_) + " to " + Seconds(timeUs);
    else if (timeUs - lastTimeUs_ > kMaxGapUs)
        problem = "its time jumps ahead from " + Seconds(lastTimeUs_) + " to " + Seconds(timeUs);
    if (!problem.empty()) {
        ended_ = true;
        // Kind and count zero, and nothing but zeros after them: the file
        // system had made the file longer than what reached the disk.
        if (AllZero(std::span(head).subspan(8)) && ZerosToTheEnd()) {
            cutOff_ = true;
            return false;
        }
        Damaged(problem);
    }

    // Resizing keeps the capacity that the caller's record already had, so a reused record rarely
    // reallocates.
    record.bytes.resize(count);
    // Fewer bytes than the count is a record cut off at the end; offset_ and records_ stay at the
    // last whole record.
    if (source_->Read(record.bytes.data(), count) < count) {
        ended_ = true;
        cutOff_ = true;
        return false;
    }
    record.timeUs = timeUs;
    record.kind = static_cast<EventKind>(kind);
    offset_ += kRecordHeaderSize + count;
    ++records_;
    lastTimeUs_ = timeUs;
    return true;
}

RecordingSummary ScanRecording(const std::filesystem::path& file)
{
    RecordingReader reader(file);
    RecordingSummary summary;
    summary.header = reader.header();
    Record record;
    while (reader.Next(record)) {
        if (record.kind == EventKind::Data)
            summary.dataBytes += record.bytes.size();
        // Records are in time order, so the last whole record's time is the length.
        summary.durationUs = record.timeUs;
    }
    summary.records = reader.recordsRead();
    summary.cutOff = reader.cutOff();
    return summary;
}

} // namespace recording
