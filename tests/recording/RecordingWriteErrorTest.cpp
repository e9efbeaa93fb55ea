// A recording that cannot go on — the disk is full, the file may grow no more,
// its folder was removed — stops by itself, tells its owner why, drops what
// comes after, and leaves a file that reads up to its last whole record.
#include "RecordingFiles.h"
#include "RecordingReader.h"
#include "RecordingWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace recording;
using namespace recordingtest;

namespace {

// Checks the condition every 5 ms until it holds or the deadline passes. It returns false on
// timeout, so the caller's ASSERT_TRUE fails instead of the test hanging.
template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::seconds deadline = std::chrono::seconds(20))
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Builds a 115-byte payload whose bytes count up from the low byte of index. A record read back
// can then be matched to the append that made it. Byte values wrap modulo 256.
std::vector<std::uint8_t> Read(std::uint64_t index)
{
    std::vector<std::uint8_t> bytes(115);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(index + i);
    return bytes;
}

TEST(RecordingWriteError, AFullDiskStopsTheRecordingAndLeavesAReadableFile)
{
    TempDir dir;
    const auto path = dir / "full.nvlog";
    // The size cap given to FileSizeLimit. The test expects the writer to fail with the EFBIG
    // message once its output reaches this cap.
    constexpr rlim_t kRoom = 50'000; // a little over 390 reads of 115 bytes
    std::uint64_t appended = 0;
    std::string error;
    {
        // The limit lives in the inner block together with the writer, so it has ended before the
        // file is measured and read back.
        FileSizeLimit limit(kRoom);
        RecordingWriter writer(path, SomeHeader(), 0);
        // Each poll appends 50 reads, 10 ms of recorded time apart, and counts them in appended.
        // When the writer reports failure, appended is the number of records attempted, which is
        // more than fitted.
        ASSERT_TRUE(WaitUntil([&] {
            for (int i = 0; i < 50; ++i, ++appended)
                writer.AppendData(static_cast<std::int64_t>(appended) * 10'000, Read(appended));
            return writer.failed();
        }));
        // The message is copied while the writer still exists, because it is checked after the
        // block has destroyed the writer.
        error = writer.error();
        // After the failure appends are dropped, and stopping does not hang.
        writer.AppendData(static_cast<std::int64_t>(appended) * 10'000, Read(appended));
        writer.Stop();
        // The writer's own count must also stay within the cap, not just the file on disk.
        EXPECT_LE(writer.bytesWritten(), kRoom);
    }
    EXPECT_NE(error.find("Recording stopped"), std::string::npos) << error;
    EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    // generic_category gives the platform's own wording for EFBIG, so the check does not depend on
    // how the system phrases it.
    EXPECT_NE(error.find(std::generic_category().message(EFBIG)), std::string::npos) << error;

    EXPECT_LE(std::filesystem::file_size(path), kRoom);
    RecordingReader reader(path);
    Record record;
    std::uint64_t index = 0;
    // Each record read back must be the next index in sequence, with its time and payload intact.
    // The loop ends where Next stops, which must be after the last whole record.
    while (reader.Next(record)) {
        ASSERT_EQ(record.timeUs, index * 10'000);
        ASSERT_EQ(record.bytes, Read(index));
        ++index;
    }
    // The lower bound sits below what kRoom can hold, leaving slack for what the file spends
    // besides the reads.
    EXPECT_GT(index, 300u) << "the records that fitted are all there";
    // Fewer records than were appended proves that the appends after the failure were dropped.
    EXPECT_LT(index, appended);
}

TEST(RecordingWriteError, AFolderRemovedUnderARecordingStopsIt)
{
    TempDir dir;
    const auto folder = dir / "flights";
    std::filesystem::create_directory(folder);
    RecordingWriter writer(folder / "gone.nvlog", SomeHeader(), 0);
    writer.AppendData(0, Read(0));
    // The folder goes away after one append has succeeded, so the failure must come from later
    // writes rather than from opening the file.
    std::filesystem::remove_all(folder);
    std::int64_t time = 0;
    ASSERT_TRUE(WaitUntil([&] {
        // The time grows on every poll, so the appended records stay in time order.
        writer.AppendData(time += 10'000, Read(1));
        return writer.failed();
    }));
    EXPECT_NE(writer.error().find("gone.nvlog is gone"), std::string::npos) << writer.error();
}

TEST(RecordingWriteError, AFileThatCannotBeCreatedIsRefusedAtOnce)
{
    TempDir dir;
    try {
        // The constructor must throw at once when the parent folder does not exist; reaching FAIL
        // means it did not.
        RecordingWriter writer(dir / "no-such-folder" / "x.nvlog", SomeHeader(), 0);
        FAIL();
    } catch (const RecordingError& error) {
        EXPECT_NE(std::string(error.what()).find("Cannot create"), std::string::npos) << error.what();
        // The message must carry the system's text for ENOENT as well as the "Cannot create"
        // wording.
        EXPECT_NE(std::string(error.what()).find(std::generic_category().message(ENOENT)), std::string::npos)
            << error.what();
    }
}

} // namespace
