// Files that are not recordings, or damaged ones, are refused with a message
// that names the file and says what is wrong — never a crash, never a silent
// partial read.
#include "RecordingFiles.h"
#include "RecordingReader.h"

#include <gtest/gtest.h>

#include <random>

using namespace recording;
using namespace recordingtest;

namespace {

// One refusal case: name becomes the test's suffix, bytes builds the file's contents (captureless
// lambdas convert to this pointer), and message is a substring the error must contain.
struct RefusedFile {
    const char* name;
    std::vector<std::uint8_t> (*bytes)();
    const char* message; // a part of the message
};

std::vector<std::uint8_t> RandomBytes()
{
    // A fixed seed, so every run refuses the same 4000 bytes; each byte is the low 8 bits of one
    // generator output.
    std::mt19937 random(14);
    std::vector<std::uint8_t> bytes(4000);
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>(random());
    return bytes;
}

std::vector<std::uint8_t> Text(const std::string& text) { return {text.begin(), text.end()}; }

// A valid header-only file with one byte replaced; offsets follow the layout in DocumentedExample:
// 8 version, 10 reserved, 24 data bits, 25 parity, 28 the start of the port name field.
std::vector<std::uint8_t> WithHeaderByte(std::size_t offset, std::uint8_t value)
{
    auto bytes = RecordingBytes().bytes;
    bytes[offset] = value;
    return bytes;
}

const RefusedFile kRefused[] = {
    {"Empty", [] { return std::vector<std::uint8_t>{}; }, "is empty: it holds no recording"},
    {"RandomBytes", RandomBytes, "is not a flightdesk recording"},
    {"CsvText", [] { return Text("time_s,frame_type,roll_deg\n0.010,0xA0,1.00\n"); }, "is not a flightdesk recording"},
    {"Png", [] { return std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0}; },
     "is not a flightdesk recording"},
    {"MarkCopiedAsText", [] { return Text("NVLOG\n\x1A"); }, "is not a flightdesk recording"},
    {"NewerFormat", [] { return WithHeaderByte(8, 2); }, "format version 2; this flightdesk reads version 1 only"},
    {"JustTheMark", [] { return std::vector<std::uint8_t>(kMark.begin(), kMark.end()); },
     "cut off inside its header: it holds no telemetry"},
    {"HalfAHeader",
     [] {
         auto bytes = RecordingBytes().bytes;
         // Half a header, which must be refused before any record is read.
         bytes.resize(kHeaderSize / 2);
         return bytes;
     },
     "cut off inside its header"},
    {"ReservedBytesSet", [] { return WithHeaderByte(10, 1); }, "damaged header: its reserved bytes are not zero"},
    {"NineDataBits", [] { return WithHeaderByte(24, 9); }, "damaged header: its line settings are impossible"},
    {"UnknownParity", [] { return WithHeaderByte(25, 'X'); }, "its line settings are impossible"},
    {"PortNameWithoutEnd",
     [] {
         auto bytes = RecordingBytes().bytes;
         // Fills the whole port name field with letters, so no zero byte ends the text.
         std::fill(bytes.begin() + 28, bytes.begin() + 28 + kPortNameField, 'a');
         return bytes;
     },
     "damaged header: its port name field is not a text"},
    {"ProgramVersionWithStrayBytes", [] { return WithHeaderByte(kHeaderSize - 1, 'x'); },
     "its program version field is not a text"},
    {"UnknownRecordKind", [] { return RecordingBytes().data(0, {1}).rawRecordHeader(10, 9, 1).bytes; },
     "is damaged at byte 250 (record 2): unknown record kind 9"},
    {"ZeroKindBeforeData",
     [] {
         // An all-zero 13-byte record header, then one nonzero byte; the expected message places
         // this first record at byte 236, where the header ends.
         auto file = RecordingBytes().rawRecordHeader(0, 0, 0);
         file.bytes.push_back(1); // not zeros to the end: damage, not a cut-off tail
         return file.bytes;
     },
     "is damaged at byte 236 (record 1): unknown record kind 0"},
    {"ImpossibleLength", [] { return RecordingBytes().rawRecordHeader(0, 1, 0x7FFFFFFF).bytes; },
     "a record of 2147483647 bytes, more than a recording ever holds"},
    {"DataWithoutBytes", [] { return RecordingBytes().rawRecordHeader(0, 1, 0).bytes; }, "a data record without bytes"},
    {"PortNameTooLong", [] { return RecordingBytes().rawRecordHeader(0, 2, 500).bytes; },
     "an event whose port name is 500 bytes long"},
    {"TimeGoingBack", [] { return RecordingBytes().data(2'500'000, {1}).data(2'000'000, {2}).bytes; },
     "its time goes back from 2.500 s to 2.000 s"},
    {"TimeJumpingYearsAhead", [] { return RecordingBytes().data(0, {1}).data(400ull * 24 * 3600 * 1'000'000, {2}).bytes; },
     "its time jumps ahead from 0.000 s to 34560000.000 s"},
    {"GarbageAfterAGoodHeader",
     [] {
         // One record of 13 + 3 bytes after the header, so the garbage starts at 236 + 16 = 252,
         // the offset the message names.
         auto bytes = RecordingBytes().data(0, {1, 2, 3}).bytes;
         const auto garbage = RandomBytes();
         bytes.insert(bytes.end(), garbage.begin(), garbage.end());
         return bytes;
     },
     "is damaged at byte 252 (record 2)"},
};

class RefusedRecording : public ::testing::TestWithParam<RefusedFile> {};

TEST_P(RefusedRecording, IsRefusedWithAMessageNamingTheFileAndTheFault)
{
    TempDir dir;
    const auto path = dir / "suspect.nvlog";
    WriteFile(path, GetParam().bytes());
    // Either the constructor or Next must throw; reading to the end without a throw reaches FAIL.
    try {
        RecordingReader reader(path);
        Record record;
        while (reader.Next(record)) {
        }
        FAIL() << "read through without complaint";
    } catch (const RecordingError& error) {
        const std::string message = error.what();
        // The message must hold the whole path, not just the file name.
        EXPECT_NE(message.find(path.string()), std::string::npos) << message;
        EXPECT_NE(message.find(GetParam().message), std::string::npos) << message;
    }
    // Reading it for a replay or an export says the same.
    EXPECT_THROW(ScanRecording(path), RecordingError);
}

// Each case's name becomes its test name, so names must be unique and valid as identifiers.
INSTANTIATE_TEST_SUITE_P(Files, RefusedRecording, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RefusedRecording, AFileThatIsNotThereSaysSo)
{
    TempDir dir;
    try {
        // A missing file is refused in the constructor, before any read.
        RecordingReader reader(dir / "missing.nvlog");
        FAIL();
    } catch (const RecordingError& error) {
        EXPECT_NE(std::string(error.what()).find("Cannot open"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("missing.nvlog"), std::string::npos) << error.what();
    }
}

} // namespace
