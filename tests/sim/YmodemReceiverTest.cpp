// The receiver's decisions on input a sound sender never produces: damaged blocks,
// pauses, sequence errors, and the faults it injects on request. Whole uploads from
// a real sender run over a pseudo-terminal in BootLoaderTest.
#include "YmodemBlocks.h"
#include "YmodemReceiver.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace std::chrono_literals;
using sim::YmodemReceiver;
using simtest::Block;
using simtest::Bytes;
using simtest::Filled;
using simtest::Header;

namespace {

// Bytes come from the receiver's own constants. C is the start character the receiver repeats
// while waiting for a sender.
constexpr uint8_t ACK = YmodemReceiver::ACK, NAK = YmodemReceiver::NAK, CAN = YmodemReceiver::CAN,
                  EOT = YmodemReceiver::EOT, C = 'C';

// Drives a YmodemReceiver on a clock the test moves by hand, so every timeout is reached at once
// with no real waiting.
class Receiver {
public:
    // The default size limit is 1 << 20 = 1048576 bytes. takeOutput right after begin throws away
    // whatever begin emitted, so each test sees only the answers to its own steps.
    explicit Receiver(sim::ReceiverFaults faults = {}, std::size_t maxFileSize = 1 << 20)
        : rx_(Timing(), faults, maxFileSize)
    {
        rx_.begin(now_);
        rx_.takeOutput();
    }

    // Round values the tests count with: a start character every 1 s for at most 3 attempts, 1 s
    // allowed between the bytes of a block, 10 s of silence before giving up.
    static sim::ReceiverTiming Timing()
    {
        sim::ReceiverTiming timing;
        timing.startInterval = 1s;
        timing.startAttempts = 3;
        timing.blockGap = 1s;
        timing.idleLimit = 10s;
        return timing;
    }

    // Sends bytes (after a pause) and returns the receiver's answer.
    Bytes send(const Bytes& bytes, sim::Duration pause = 0s)
    {
        now_ += pause;
        // poll runs before receive, so anything the pause made due, such as a timed-out block or a
        // start character, happens before the new bytes arrive.
        rx_.poll(now_);
        rx_.receive(bytes.data(), bytes.size(), now_);
        return rx_.takeOutput();
    }
    Bytes wait(sim::Duration pause)
    {
        now_ += pause;
        rx_.poll(now_);
        return rx_.takeOutput();
    }
    // The header and the blocks of a file, each answered as it should be.
    void openFile(const std::string& sizeField)
    {
        ASSERT_EQ(send(Header("fw.fcu", sizeField)), (Bytes{ACK, C}));
    }

    YmodemReceiver& rx() { return rx_; }

private:
    sim::TimePoint now_ = sim::TimePoint{} + 1h;
    YmodemReceiver rx_;
};

// Takes the first vector by value, so appending to it changes no caller's copy.
Bytes Concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST(YmodemReceiverStart, RepeatsTheStartCharacterOnlyWhileTheLineIsQuietThenGivesUp)
{
    Receiver r;
    // The start interval is 1 s: nothing at 0.9 s, C at 1.0 s.
    EXPECT_EQ(r.wait(900ms), Bytes{});
    EXPECT_EQ(r.wait(100ms), Bytes{C});
    EXPECT_EQ(r.send({'x'}, 500ms), Bytes{}); // noise: someone is there
    EXPECT_EQ(r.wait(700ms), Bytes{});        // quiet for 0.7 s only
    // The noise came at 1.5 s, so the next C is due one second later, at 2.5 s, not at 2.0 s.
    EXPECT_EQ(r.wait(300ms), Bytes{C});
    // Once its start attempts are used up the receiver sends nothing more and fails, giving a
    // reason that mentions no sender.
    EXPECT_EQ(r.wait(1s), Bytes{});
    EXPECT_EQ(r.rx().outcome(), YmodemReceiver::Outcome::Failed);
    EXPECT_NE(r.rx().failure().find("no sender"), std::string::npos);
}

// sizeField is the header's size text, blockSizes the data blocks sent (numbered from 1), and
// stored the count of sent bytes that must be kept.
struct SizeCase {
    const char* name;
    std::string sizeField;
    std::vector<std::size_t> blockSizes;
    std::size_t stored;
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class YmodemReceiverSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(YmodemReceiverSize, KeepsExactlyTheAnnouncedBytes)
{
    const SizeCase& c = GetParam();
    Receiver r;
    r.openFile(c.sizeField);
    Bytes sent;
    uint8_t number = 1;
    for (std::size_t size : c.blockSizes) {
        const Bytes data = Filled(size, number);
        sent = Concat(sent, data);
        // Block numbers count up from 1, as the sequence check demands.
        ASSERT_EQ(r.send(Block(number++, data, size)), Bytes{ACK});
    }
    // After EOT the receiver answers ACK and then C to ask for the next header. The empty block 0
    // that follows ends the batch and the upload succeeds.
    EXPECT_EQ(r.send({EOT}), (Bytes{ACK, C}));
    EXPECT_EQ(r.send(Block(0, {}, 128)), Bytes{ACK});
    ASSERT_EQ(r.rx().outcome(), YmodemReceiver::Outcome::Succeeded) << r.rx().failure();
    // Cuts what was sent down to what must be kept. For example, "1500" with two 1024-byte blocks
    // sends 2048 bytes and keeps 1500, dropping 548 bytes of padding.
    sent.resize(c.stored);
    EXPECT_EQ(r.rx().file().data, sent);
    EXPECT_EQ(r.rx().file().name, "fw.fcu");
}

// Only the first number of the size field counts, so "130 …" keeps 130 of 256 bytes. "0" keeps
// nothing of a full block, and an empty field keeps all 256 bytes, padding included.
INSTANTIATE_TEST_SUITE_P(Cases, YmodemReceiverSize,
    ::testing::Values(SizeCase{"padding_of_the_last_1k_block_cut", "1500", {1024, 1024}, 1500},
                      SizeCase{"mixed_block_sizes", "1100", {1024, 128}, 1100},
                      SizeCase{"date_and_mode_after_the_size", "130 14717327412 100644", {128, 128}, 130},
                      SizeCase{"exact_fill_keeps_all", "2048", {1024, 1024}, 2048},
                      SizeCase{"empty_file", "0", {1024}, 0},
                      SizeCase{"no_size_keeps_the_padding", "", {128, 128}, 256}),
    [](const auto& info) { return std::string(info.param.name); });

// damage returns a broken copy of a good block. pauseBeforeRetry is how long the line stays quiet
// before the answer is collected.
struct DamageCase {
    const char* name;
    Bytes (*damage)(Bytes block);
    sim::Duration pauseBeforeRetry;
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class YmodemReceiverDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(YmodemReceiverDamage, AnswersNakAndTakesTheRepeatedBlockOnce)
{
    Receiver r;
    r.openFile("1024");
    const Bytes good = Block(1, Filled(1024));
    const Bytes damaged = GetParam().damage(good);
    Bytes answer = r.send(damaged);
    // The answers to the send and to the wait are joined, so the NAK may come at either moment. A
    // damaged block is refused on arrival; a block cut short is refused only once the 1 s block
    // gap has passed.
    answer = Concat(answer, r.wait(GetParam().pauseBeforeRetry));
    EXPECT_EQ(answer, Bytes{NAK});
    // The good block sent after the NAK is taken once; the stored data is exactly its 1024 bytes.
    EXPECT_EQ(r.send(good), Bytes{ACK});
    EXPECT_EQ(r.send({EOT}), (Bytes{ACK, C}));
    EXPECT_EQ(r.rx().file().data, Filled(1024));
}

// crc_error flips one bit of a data byte at offset 500. complement_wrong zeroes byte 2. cut_short
// sends 600 bytes and then falls silent for 1 s.
INSTANTIATE_TEST_SUITE_P(Cases, YmodemReceiverDamage,
    ::testing::Values(
        DamageCase{"crc_error", [](Bytes b) { b[500] ^= 0x40; return b; }, 0s},
        DamageCase{"complement_wrong", [](Bytes b) { b[2] = 0x00; return b; }, 0s},
        DamageCase{"cut_short_by_a_pause", [](Bytes b) { b.resize(600); return b; }, 1s}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(YmodemReceiverSequence, RepeatedBlockIsAcknowledgedAndStoredOnceSkippedBlockCancels)
{
    Receiver r;
    r.openFile("3000");
    // The second copy of block 1 is acknowledged again but adds no bytes. Jumping from block 1 to
    // block 3 skips block 2, which cancels the transfer.
    EXPECT_EQ(r.send(Block(1, Filled(1024))), Bytes{ACK});
    EXPECT_EQ(r.send(Block(1, Filled(1024))), Bytes{ACK});
    EXPECT_EQ(r.rx().file().data.size(), 1024u);
    EXPECT_EQ(r.send(Block(3, Filled(1024))), (Bytes{CAN, CAN}));
    EXPECT_EQ(r.rx().outcome(), YmodemReceiver::Outcome::Failed);
}

TEST(YmodemReceiverSequence, SenderCancelAndSilenceEndTheTransfer)
{
    Receiver cancelled;
    cancelled.openFile("10");
    cancelled.send({CAN, CAN});
    EXPECT_EQ(cancelled.rx().outcome(), YmodemReceiver::Outcome::Failed);
    EXPECT_EQ(cancelled.rx().failure(), "cancelled by the sender");

    Receiver abandoned;
    abandoned.openFile("10");
    // With a 10 s idle limit, 9 s of silence is answered by nothing, and the tenth second by CAN
    // CAN and a failure.
    EXPECT_EQ(abandoned.wait(9s), Bytes{});
    EXPECT_EQ(abandoned.wait(1s), (Bytes{CAN, CAN}));
    EXPECT_EQ(abandoned.rx().outcome(), YmodemReceiver::Outcome::Failed);
}

TEST(YmodemReceiverLimits, RefusesASecondFileAndAnOversizedFirmware)
{
    Receiver r;
    r.openFile("5");
    r.send(Block(1, Filled(5)));
    r.send({EOT});
    // After one complete file, a second header is refused with CAN CAN.
    EXPECT_EQ(r.send(Header("other.fcu", "5")), (Bytes{CAN, CAN}));
    EXPECT_EQ(r.rx().outcome(), YmodemReceiver::Outcome::Failed);

    Receiver small({}, 2048);
    // A header announcing 4096 bytes against a 2048-byte limit is refused at once, before any data
    // block.
    EXPECT_EQ(small.send(Header("big.fcu", "4096")), (Bytes{CAN, CAN}));
    EXPECT_EQ(small.rx().outcome(), YmodemReceiver::Outcome::Failed);
}

// The expected answer to the first copy of block 1, of block 2 and of the first EOT. outcome is
// Running for faults that let the upload go on, and otherwise the outcome reached once the line
// falls silent.
struct FaultCase {
    const char* name;
    sim::ReceiverFaults faults;
    Bytes answerToBlock1;
    Bytes answerToBlock2;
    Bytes answerToFirstEot;
    YmodemReceiver::Outcome outcome;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class YmodemReceiverFault : public ::testing::TestWithParam<FaultCase> {};

// Each block is sent until it is acknowledged, as a sender does after a NAK.
TEST_P(YmodemReceiverFault, MisbehavesAsAsked)
{
    const FaultCase& c = GetParam();
    Receiver r(c.faults);
    r.openFile("2000");
    EXPECT_EQ(r.send(Block(1, Filled(1024))), c.answerToBlock1);
    if (c.outcome == YmodemReceiver::Outcome::Running) {
        // Block 1 is sent again whatever the first answer was. A copy that was already
        // acknowledged is taken as a repeat and stored once, so 2000 bytes result either way.
        r.send(Block(1, Filled(1024)));
        EXPECT_EQ(r.send(Block(2, Filled(1024))), c.answerToBlock2);
        r.send(Block(2, Filled(1024)));
        EXPECT_EQ(r.send({EOT}), c.answerToFirstEot);
        // A NAKed first EOT is answered normally the second time.
        if (c.answerToFirstEot == Bytes{NAK}) {
            EXPECT_EQ(r.send({EOT}), (Bytes{ACK, C}));
        }
        EXPECT_EQ(r.rx().file().data.size(), 2000u);
    } else {
        r.wait(10s); // a silent receiver gives up once the sender does
        EXPECT_EQ(r.rx().outcome(), c.outcome);
    }
}

TEST(YmodemReceiverSilent, StillHearsTheSenderCancel)
{
    sim::ReceiverFaults faults;
    faults.silent = true;
    Receiver r(faults);
    r.openFile("2000");
    // A silent receiver answers nothing, not even a good block, yet the sender's cancel still ends
    // the transfer with its own reason.
    EXPECT_EQ(r.send(Block(1, Filled(1024))), Bytes{});
    EXPECT_EQ(r.send({CAN, CAN}), Bytes{});
    EXPECT_EQ(r.rx().outcome(), YmodemReceiver::Outcome::Failed);
    EXPECT_EQ(r.rx().failure(), "cancelled by the sender");
}

// A capture-free lambda converts to this function pointer, so each case in the list can set a
// single fault in line.
sim::ReceiverFaults Faults(void (*set)(sim::ReceiverFaults&))
{
    sim::ReceiverFaults f;
    set(f);
    return f;
}

// garbage answers block 1 with '?', '#' and '!' instead of ACK. nak_block_2 refuses the first copy
// of block 2. cancel answers block 1 with CAN CAN.
INSTANTIATE_TEST_SUITE_P(Cases, YmodemReceiverFault,
    ::testing::Values(
        FaultCase{"none", {}, {ACK}, {ACK}, {ACK, C}, YmodemReceiver::Outcome::Running},
        FaultCase{"nak_first_eot", Faults([](auto& f) { f.nakFirstEot = true; }), {ACK}, {ACK}, {NAK},
                  YmodemReceiver::Outcome::Running},
        FaultCase{"nak_block_2", Faults([](auto& f) { f.nakBlock = 2; }), {ACK}, {NAK}, {ACK, C},
                  YmodemReceiver::Outcome::Running},
        FaultCase{"garbage", Faults([](auto& f) { f.garbage = true; }), {'?', '#', '!'}, {ACK}, {ACK, C},
                  YmodemReceiver::Outcome::Running},
        FaultCase{"cancel", Faults([](auto& f) { f.cancel = true; }), {CAN, CAN}, {}, {},
                  YmodemReceiver::Outcome::Failed},
        FaultCase{"silent", Faults([](auto& f) { f.silent = true; }), {}, {}, {},
                  YmodemReceiver::Outcome::Failed}),
    [](const auto& info) { return std::string(info.param.name); });
