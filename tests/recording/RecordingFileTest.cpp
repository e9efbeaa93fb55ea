// The recording file from writer to reader: what goes in comes out, byte for
// byte and in order, the layout is the documented one, a file being written can
// be read at any moment, and a file cut off anywhere gives every whole record
// before the cut.
#include "RecordingFiles.h"
#include "RecordingReader.h"
#include "RecordingWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <numeric>
#include <thread>

using namespace recording;
using namespace recordingtest;

namespace {

// Calls Next until it returns false and copies each filled Record into the result, so one Record
// object is reused for every read; whatever whole records came before a cut are returned.
std::vector<Record> ReadAll(RecordingReader& reader)
{
    std::vector<Record> records;
    Record record;
    while (reader.Next(record))
        records.push_back(record);
    return records;
}

// Gives count bytes counting up from first, and the uint8_t values wrap: Bytes(3, 254) is 254,
// 255, 0. The same arguments always give the same bytes, so the tests can rebuild an expected
// payload.
std::vector<std::uint8_t> Bytes(std::size_t count, std::uint8_t first)
{
    std::vector<std::uint8_t> bytes(count);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

// The little file of docs/recording-format.md, written out by hand.
std::vector<std::uint8_t> DocumentedExample()
{
    std::vector<std::uint8_t> file = {'N', 'V', 'L', 'O', 'G', 0x0D, 0x0A, 0x1A, // mark
                                      0x01, 0x00, 0x00, 0x00,                     // version 1, reserved
                                      0x00, 0x50, 0x07, 0x16, 0x42, 0x45, 0x06, 0x00, // 2025-12-06 05:46:40 UTC
                                      0x00, 0xC2, 0x01, 0x00,                     // 115200 bit/s
                                      0x08, 'N', 0x01, 0x00};                     // 8N1, reserved
    const std::string port = "/dev/ttyUSB0";
    file.insert(file.end(), port.begin(), port.end());
    // Pads the port name with zero bytes to the full field width; this needs a port name no longer
    // than kPortNameField.
    file.resize(file.size() + kPortNameField - port.size());
    const std::string program = "flightdesk 1.0";
    file.insert(file.end(), program.begin(), program.end());
    // The same padding for the program version field, which ends the header; the records follow
    // right after it.
    file.resize(file.size() + kProgramVersionField - program.size());
    // Each record is an 8-byte little-endian time, one kind byte and a 4-byte little-endian
    // length, then that many payload bytes, as rawRecordHeader in RecordingFiles.h builds them.
    const std::vector<std::uint8_t> records = {
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x0C, 0x00, 0x00, 0x00, // 0 µs, connected, 12 bytes
        '/', 'd', 'e', 'v', '/', 't', 't', 'y', 'U', 'S', 'B', '0',
        0x10, 0x27, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x03, 0x00, 0x00, 0x00, // 10 000 µs, data, 3 bytes
        0x55, 0xA0, 0x10};
    file.insert(file.end(), records.begin(), records.end());
    return file;
}

TEST(RecordingFile, TheLayoutIsTheDocumentedOne)
{
    const RecordingHeader header{.startUtcUs = 1'765'000'000'000'000,
                                 .line = {115200, 8, 'N', 1},
                                 .portName = "/dev/ttyUSB0",
                                 .programVersion = "flightdesk 1.0"};
    std::vector<std::uint8_t> written;
    // The encoder and AppendRecord are checked against the hand-written bytes, then those same
    // bytes are parsed back, so both directions are pinned to one file.
    const auto head = EncodeHeader(header);
    written.assign(head.begin(), head.end());
    const std::string port = "/dev/ttyUSB0";
    // A Connected event's payload is the port name's bytes, passed as a span over the string.
    AppendRecord(written, 0, EventKind::Connected, {reinterpret_cast<const std::uint8_t*>(port.data()), port.size()});
    AppendRecord(written, 10'000, EventKind::Data, std::vector<std::uint8_t>{0x55, 0xA0, 0x10});
    const auto documented = DocumentedExample();
    EXPECT_EQ(written, documented);

    // The reader parses bytes held in memory and uses the name only in its messages.
    RecordingReader reader(documented, "example");
    EXPECT_EQ(reader.header(), header);
    const auto records = ReadAll(reader);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0], (Record{0, EventKind::Connected, {port.begin(), port.end()}}));
    EXPECT_EQ(records[1], (Record{10'000, EventKind::Data, {0x55, 0xA0, 0x10}}));
    // The example ends exactly after its second record, so the reader reports no cut.
    EXPECT_FALSE(reader.cutOff());
}

TEST(RecordingFile, WhatIsWrittenIsReadBackInOrderWithItsTimes)
{
    TempDir dir;
    const auto path = dir / "flight.nvlog";
    const std::int64_t origin = 5'000'000;
    // kMaxRecordBytes + 100 bytes in one append: the writer splits them into a full record and a
    // 100-byte record with the same time, as the expected list shows.
    const auto big = Bytes(kMaxRecordBytes + 100, 7); // more than one record holds
    {
        // Times given to the writer are relative to origin: origin + 10'000 is stored as 10'000.
        RecordingWriter writer(path, SomeHeader(), origin);
        writer.AppendEvent(origin, EventKind::Connected, "/dev/ttyUSB0");
        writer.AppendData(origin + 10'000, Bytes(115, 0));
        writer.AppendData(origin + 20'000, Bytes(1, 200));
        writer.AppendData(origin + 30'000, big);
        writer.AppendEvent(origin + 40'000, EventKind::LinkLost, "/dev/ttyUSB0");
        writer.AppendEvent(origin + 2'040'000, EventKind::Reconnected, "/dev/ttyUSB0");
        writer.AppendData(origin + 2'050'000, Bytes(9, 0x55));
        writer.AppendEvent(origin + 3'000'000, EventKind::Disconnected, "/dev/ttyUSB0");
        // The writer is stopped before its counters are checked, so bytesWritten must equal what
        // reached the disk.
        writer.Stop();
        EXPECT_FALSE(writer.failed()) << writer.error();
        EXPECT_EQ(writer.bytesWritten(), std::filesystem::file_size(path));
    }
    RecordingReader reader(path);
    EXPECT_EQ(reader.header(), SomeHeader());
    const std::string port = "/dev/ttyUSB0";
    const std::vector<std::uint8_t> name(port.begin(), port.end());
    const std::vector<Record> expected = {
        {0, EventKind::Connected, name},
        {10'000, EventKind::Data, Bytes(115, 0)},
        {20'000, EventKind::Data, Bytes(1, 200)},
        {30'000, EventKind::Data, {big.begin(), big.begin() + kMaxRecordBytes}},
        {30'000, EventKind::Data, {big.begin() + kMaxRecordBytes, big.end()}},
        {40'000, EventKind::LinkLost, name},
        {2'040'000, EventKind::Reconnected, name},
        {2'050'000, EventKind::Data, Bytes(9, 0x55)},
        {3'000'000, EventKind::Disconnected, name},
    };
    EXPECT_EQ(ReadAll(reader), expected);
    EXPECT_FALSE(reader.cutOff());
}

TEST(RecordingFile, TimesBeforeTheStartOrBeforeThePreviousRecordKeepTheRecordsInOrder)
{
    TempDir dir;
    const auto path = dir / "clock.nvlog";
    {
        // With origin 1'000'000: 400'000 lies before it and is stored as 0; 1'500'000 gives
        // 500'000; 1'200'000 would give 200'000, earlier than the previous record, so it is stored
        // as 500'000; 1'600'000 still gives 600'000.
        RecordingWriter writer(path, SomeHeader(), 1'000'000);
        writer.AppendData(400'000, Bytes(1, 1));   // read before the recording started
        writer.AppendData(1'500'000, Bytes(1, 2));
        writer.AppendData(1'200'000, Bytes(1, 3)); // a clock that stepped back
        writer.AppendData(1'600'000, Bytes(1, 4));
    }
    RecordingReader reader(path);
    std::vector<std::uint64_t> times;
    for (const Record& record : ReadAll(reader))
        times.push_back(record.timeUs);
    EXPECT_EQ(times, (std::vector<std::uint64_t>{0, 500'000, 500'000, 600'000}));
}

TEST(RecordingFile, NamesLongerThanTheirFieldAreCutBetweenCharacters)
{
    TempDir dir;
    const auto path = dir / "names.nvlog";
    std::string longName = "/dev/serial/by-id/";
    // The prefix is 18 bytes and each é adds two, so the name reaches exactly 300 bytes and every
    // character starts at an even offset.
    while (longName.size() < 300)
        longName += "\xC3\xA9"; // é, two bytes
    RecordingHeader header = SomeHeader();
    header.portName = longName;
    {
        RecordingWriter writer(path, header, 0);
        writer.AppendEvent(0, EventKind::Connected, longName);
    }
    RecordingReader reader(path);
    const std::string kept = reader.header().portName;
    // The kept name stays below the field width, but by no more than two bytes, the width of one
    // é.
    EXPECT_LT(kept.size(), kPortNameField);
    EXPECT_GE(kept.size(), kPortNameField - 2);
    EXPECT_EQ(kept, longName.substr(0, kept.size()));
    // A UTF-8 continuation byte has the form 10xxxxxx; the byte just after the cut must not be
    // one, so no character is split.
    EXPECT_NE(static_cast<unsigned char>(longName[kept.size()]) & 0xC0, 0x80) << "cut inside a character";
    Record record;
    ASSERT_TRUE(reader.Next(record));
    // The Connected event's payload is cut to the same name as the header, not stored in full.
    EXPECT_EQ(std::string(record.bytes.begin(), record.bytes.end()), kept);
}

TEST(RecordingFile, ARecordingInProgressReadsUpToItsLastFlushAtAnyMoment)
{
    TempDir dir;
    const auto path = dir / "live.nvlog";
    RecordingWriter writer(path, SomeHeader(), 0);
    // The loop ends once one look finds 50 records or after 20 s; the check after the loop tells
    // the two apart.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::uint64_t appended = 0;
    std::uint64_t seenWhole = 0;
    // Keep appending, as a live link does, and read the file meanwhile: every
    // look finds a readable file whose records are a prefix of those appended.
    while (seenWhole < 50 && std::chrono::steady_clock::now() < deadline) {
        // Record n has time n × 10'000 µs and 115 bytes counting up from n, both wrapping alike at
        // 256, so the reader can check each record's place without keeping a list.
        writer.AppendData(static_cast<std::int64_t>(appended * 10'000), Bytes(115, static_cast<std::uint8_t>(appended)));
        ++appended;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // A new reader each round opens the file while the writer still holds it.
        RecordingReader reader(path);
        std::uint64_t index = 0;
        Record record;
        while (reader.Next(record)) {
            ASSERT_EQ(record.timeUs, index * 10'000);
            ASSERT_EQ(record.bytes, Bytes(115, static_cast<std::uint8_t>(index)));
            ++index;
        }
        // A look never finds more records than were appended; an ASSERT inside the loop ends the
        // test at the first record out of place.
        ASSERT_LE(index, appended);
        seenWhole = index;
    }
    EXPECT_GE(seenWhole, 50u) << "records reach the file while the recording goes on";
}

// A file cut after any number of bytes: every record that ends before the cut
// is read, and the reader says whether the cut fell inside a record.
TEST(RecordingFile, AFileCutAnywhereGivesEveryWholeRecordBeforeTheCut)
{
    RecordingBytes file;
    std::vector<std::size_t> recordEnds;
    // Five data records of 1, 8, 15, 29 and 36 bytes, with a LinkLost event fourth; recordEnds
    // keeps the file size after each one, the offset where that record ends.
    for (std::uint8_t i = 0; i < 6; ++i) {
        if (i == 3)
            file.event(i * 10'000u, EventKind::LinkLost, "/dev/ttyUSB0");
        else
            file.data(i * 10'000u, Bytes(1 + i * 7, i));
        recordEnds.push_back(file.bytes.size());
    }
    for (std::size_t cut = kHeaderSize; cut <= file.bytes.size(); ++cut) {
        SCOPED_TRACE("cut after " + std::to_string(cut) + " bytes");
        const std::span<const std::uint8_t> kept(file.bytes.data(), cut);
        RecordingReader reader(kept, "cut.nvlog");
        std::size_t whole = 0;
        Record record;
        while (reader.Next(record))
            ++whole;
        // For a cut at recordEnds[1] + 5, the two records ending at or before the cut count, so
        // two whole records are expected.
        const auto expectedWhole = static_cast<std::size_t>(
            std::count_if(recordEnds.begin(), recordEnds.end(), [cut](std::size_t end) { return end <= cut; }));
        EXPECT_EQ(whole, expectedWhole);
        // A cut at the header's end or at a record's end leaves nothing partial, so cutOff must be
        // false there and true at every other length.
        const bool atBoundary = cut == kHeaderSize ||
                                std::find(recordEnds.begin(), recordEnds.end(), cut) != recordEnds.end();
        EXPECT_EQ(reader.cutOff(), !atBoundary);
    }
}

TEST(RecordingFile, ZerosWhereACrashLeftTheFileLongerAreACutOffTail)
{
    RecordingBytes file;
    file.data(0, {1, 2, 3}).data(10'000, {4, 5, 6});
    // 4096 zero bytes after the last record: the reader treats them as a cut-off tail, giving both
    // records and cutOff rather than an error.
    file.bytes.resize(file.bytes.size() + 4096, 0);
    RecordingReader reader(file.bytes, "crash.nvlog");
    EXPECT_EQ(ReadAll(reader).size(), 2u);
    EXPECT_TRUE(reader.cutOff());
}

TEST(RecordingFile, TheSummaryGivesLengthAndSizeOfTheWholeFile)
{
    TempDir dir;
    const auto path = dir / "summary.nvlog";
    WriteFile(path, RecordingBytes()
                        .event(0, EventKind::Connected, "/dev/ttyS0")
                        .data(10'000, Bytes(100, 0))
                        .data(1'250'000, Bytes(20, 0))
                        .event(2'000'000, EventKind::Disconnected, "/dev/ttyS0")
                        .bytes);
    const RecordingSummary summary = ScanRecording(path);
    EXPECT_EQ(summary.header, SomeHeader());
    // Four records, 100 + 20 = 120 data bytes (the events' port names are not counted), and a
    // duration equal to the last record's time, 2'000'000 µs.
    EXPECT_EQ(summary.records, 4u);
    EXPECT_EQ(summary.dataBytes, 120u);
    EXPECT_EQ(summary.durationUs, 2'000'000u);
    EXPECT_FALSE(summary.cutOff);
}

} // namespace
