// The receive queue between the port's reader thread and the worker: whole-chunk
// overflow, wake-ups that are never lost, and the answer given on arrival.
#include "ReceiveQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

using uploader::ReceiveQueue;
using namespace std::chrono_literals;

namespace {

TEST(ReceiveQueue, ChunkThatDoesNotFitIsDroppedWholeAndEverythingAfterIt)
{
    ReceiveQueue queue(8);
    const uint8_t bytes[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    queue.Put(bytes, 5);
    queue.Put(bytes, 3); // exactly full
    EXPECT_FALSE(queue.Overflowed());
    EXPECT_EQ(queue.Take(), 1);
    queue.Put(bytes, 2); // one byte too many
    EXPECT_TRUE(queue.Overflowed());
    EXPECT_TRUE(queue.WaitReady(0ms));
    // The bytes before the overflow stay in order; the dropped chunk left nothing.
    std::vector<int> rest;
    for (int b = queue.Take(); b >= 0; b = queue.Take())
        rest.push_back(b);
    EXPECT_EQ(rest, (std::vector<int>{2, 3, 4, 5, 1, 2, 3}));
}

TEST(ReceiveQueue, WaitTimesOutOnlyWhenNothingCame)
{
    ReceiveQueue queue(16);
    EXPECT_FALSE(queue.WaitReady(5ms));
    const uint8_t byte = 0;
    queue.Put(&byte, 1);
    EXPECT_TRUE(queue.WaitReady(0ms)); // a waiting byte is taken without waiting
    EXPECT_EQ(queue.Peek(), 0);
    EXPECT_EQ(queue.Take(), 0);
    EXPECT_EQ(queue.Peek(), -1);
}

TEST(ReceiveQueue, EveryByteAndTheCancelReachAWaitingWorker)
{
    // The producer hands over one byte at a time while the consumer waits with a
    // long time-out: a lost wake-up would show as a missing byte or a time-out.
    constexpr int count = 20000;
    ReceiveQueue queue(count); // room for all: this is about wake-ups, not overflow
    std::thread producer([&] {
        for (int i = 0; i < count; ++i) {
            const auto byte = static_cast<uint8_t>(i);
            queue.Put(&byte, 1);
        }
        queue.Cancel();
    });
    int received = 0;
    bool inOrder = true;
    while (queue.WaitReady(10s)) {
        const int b = queue.Take();
        if (b < 0)
            break; // cancelled and drained
        inOrder = inOrder && b == (received & 0xFF);
        ++received;
    }
    producer.join();
    EXPECT_EQ(received, count);
    EXPECT_TRUE(inOrder);
    EXPECT_TRUE(queue.Cancelled());
}

TEST(ReceiveQueue, AnArmedAnswerIsGivenOnceAndOnlyForTheExpectedByteArrivingFirst)
{
    constexpr uint8_t ack = 0x06, nak = 0x15;
    ReceiveQueue queue(16);
    int given = 0;
    const auto arm = [&] { queue.ArmAnswer(ack, [&] { ++given; }); };

    arm();
    queue.Put(&nak, 1); // another reply: the worker decides
    EXPECT_EQ(given, 0);
    queue.Put(&ack, 1); // the acknowledgement, but behind an unread byte
    EXPECT_EQ(given, 0);
    EXPECT_FALSE(queue.DisarmAnswer());
    EXPECT_EQ(queue.Take(), nak);
    EXPECT_EQ(queue.Take(), ack);

    arm();
    const uint8_t ackThenMore[] = {ack, nak};
    queue.Put(ackThenMore, 2);
    queue.Put(&ack, 1); // given already: never twice
    EXPECT_EQ(given, 1);
    EXPECT_EQ(queue.Take(), ack); // the byte is still there for the worker to read
    EXPECT_TRUE(queue.DisarmAnswer());
    EXPECT_FALSE(queue.DisarmAnswer());

    while (queue.Take() >= 0) {
    }
    arm();
    EXPECT_FALSE(queue.DisarmAnswer()); // withdrawn before it came: not given later
    queue.Put(&ack, 1);
    arm();
    queue.Cancel();
    queue.Take();
    queue.Put(&ack, 1); // a cancelled transfer sends no further block
    EXPECT_EQ(given, 1);
}

TEST(ReceiveQueue, AnAnswerThatStallsHoldsUpOnlyTheWorkersDisarm)
{
    // A write that stalls (a line that takes nothing) must not freeze the window,
    // which cancels through the same queue; the worker must not go on before the
    // answer has finished with its frame.
    constexpr uint8_t ack = 0x06;
    ReceiveQueue queue(16);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> answerEnded{false};
    queue.ArmAnswer(ack, [&] {
        released.wait_for(10s);
        answerEnded = true;
    });
    std::thread reader([&] { queue.Put(&ack, 1); });
    while (queue.Peek() != ack) // the byte is queued before the answer runs
        std::this_thread::yield();

    queue.Cancel(); // returns while the answer still runs
    EXPECT_FALSE(answerEnded);
    std::atomic<bool> disarmed{false};
    bool given = false;
    std::thread worker([&] {
        given = queue.DisarmAnswer();
        disarmed = true;
    });
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(disarmed); // still waiting for the answer
    release.set_value();
    worker.join();
    reader.join();
    EXPECT_TRUE(answerEnded);
    EXPECT_TRUE(given);
}

} // namespace
