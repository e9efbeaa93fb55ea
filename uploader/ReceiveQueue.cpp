/*
 * Keeps the byte ring and its one-shot answer under one mutex. Put appends after the head and may
 * hand out the armed answer. Take and Peek read at the head. WaitReady sleeps on the condition
 * variable that Put and Cancel signal. Overflow never clears. The answered and answering flags let
 * DisarmAnswer report a given answer and wait out one still running.
 */
#include "ReceiveQueue.h"

#include <utility>

namespace uploader {

ReceiveQueue::ReceiveQueue(std::size_t capacity) : ring_(capacity) {}

void ReceiveQueue::Put(const uint8_t* data, std::size_t count)
{
    std::function<void()> answer;
    {
        std::lock_guard guard(lock_);
        if (overflowed_)
            return;
        // A chunk is taken whole or not at all: with capacity 8 and 6 bytes waiting, a 3-byte
        // chunk raises the overflow flag and none of its bytes are stored.
        if (count_ + count > ring_.size()) {
            overflowed_ = true;
        } else {
            // The answer fires only when the queue was empty, so the expected byte is the very
            // next one the worker reads. A cancel suppresses it.
            if (answer_ && count_ == 0 && count > 0 && data[0] == answerFor_ && !cancelled_) {
                answer = std::move(answer_);
                answer_ = nullptr;
                answered_ = true;
                answering_ = true;
            }
            for (std::size_t i = 0; i < count; ++i)
                ring_[(head_ + count_ + i) % ring_.size()] = data[i];
            count_ += count;
        }
    }
    if (answer) {
        // Outside the lock: a write that stalls must not hold up a Cancel from
        // the window, only the worker's DisarmAnswer.
        answer();
        std::lock_guard guard(lock_);
        answering_ = false;
    }
    wake_.notify_all();
}

bool ReceiveQueue::WaitReady(std::chrono::milliseconds timeout)
{
    std::unique_lock guard(lock_);
    return wake_.wait_for(guard, timeout, [this] { return ReadyLocked(); });
}

int ReceiveQueue::Take()
{
    std::lock_guard guard(lock_);
    if (count_ == 0)
        return -1;
    const uint8_t byte = ring_[head_];
    head_ = (head_ + 1) % ring_.size();
    --count_;
    return byte;
}

int ReceiveQueue::Peek() const
{
    std::lock_guard guard(lock_);
    return count_ == 0 ? -1 : ring_[head_];
}

void ReceiveQueue::ArmAnswer(uint8_t expected, std::function<void()> answer)
{
    std::lock_guard guard(lock_);
    answer_ = std::move(answer);
    answerFor_ = expected;
    answered_ = false;
}

bool ReceiveQueue::DisarmAnswer()
{
    std::unique_lock guard(lock_);
    answer_ = nullptr;
    wake_.wait(guard, [this] { return !answering_; });
    return std::exchange(answered_, false);
}

void ReceiveQueue::Cancel()
{
    {
        std::lock_guard guard(lock_);
        cancelled_ = true;
    }
    wake_.notify_all();
}

} // namespace uploader
