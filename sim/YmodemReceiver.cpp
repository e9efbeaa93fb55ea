/*
 * Receives one firmware file over YMODEM as a state machine that never touches the line itself.
 * receive feeds it bytes with their time, poll advances its timers, and the caller collects the
 * bytes to send with takeOutput and the log with takeNotes. Bytes gather into whole blocks, which
 * are checked and then taken as the header or as data according to phase_; after the file's EOT
 * the receiver waits for the empty header that closes the batch. Faults asked for in
 * ReceiverFaults are played out at block 1, at a chosen block or at the first EOT.
 */
#include "YmodemReceiver.h"

#include "Crc16Xmodem.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace sim {

namespace {

constexpr std::size_t HeaderBytes = 3;  // SOH/STX, number, complement
constexpr std::size_t TrailerBytes = 2; // CRC, high byte first

// The header's name comes from the other side of the line: shown, never used as a path,
// and shown with anything unprintable escaped so it cannot play tricks on a terminal.
std::string Printable(const std::string& text)
{
    static const char* hex = "0123456789abcdef";
    std::string shown;
    for (unsigned char c : text) {
        // Backslash is escaped too, so a literal "\x" in the name cannot pass for an escape; byte
        // 0x1b, for one, shows as \x1b.
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            shown += static_cast<char>(c);
        } else {
            shown += "\\x";
            shown += hex[c >> 4];
            shown += hex[c & 15];
        }
    }
    return shown;
}

} // namespace

YmodemReceiver::YmodemReceiver(ReceiverTiming timing, ReceiverFaults faults, std::size_t maxFileSize)
    : timing_(timing), faults_(faults), maxFileSize_(maxFileSize)
{
}

// Starts the timers from now and sends the first start character, which poll repeats while no
// header comes.
void YmodemReceiver::begin(TimePoint now)
{
    lastByte_ = now;
    requestStart(now);
}

void YmodemReceiver::receive(const uint8_t* data, std::size_t length, TimePoint now)
{
    // The loop stops as soon as a byte ends the transfer; the rest of the buffer is dropped.
    for (std::size_t i = 0; i < length && outcome_ == Outcome::Running; ++i)
        take(data[i], now);
}

void YmodemReceiver::take(uint8_t byte, TimePoint now)
{
    lastByte_ = now;
    if (silenced_) {
        // Silent, not deaf: a sender that gives up is still heard.
        if (byte == CAN && previous_ == CAN)
            fail("cancelled by the sender");
        previous_ = byte;
        return;
    }
    // Inside a block every byte is data, even SOH, EOT or CAN, until blockLength_ bytes are in.
    if (!block_.empty()) {
        block_.push_back(byte);
        if (block_.size() == blockLength_)
            handleBlock(now);
        return;
    }
    switch (byte) {
    case SOH:
    case STX:
        block_.push_back(byte);
        // 133 bytes for SOH (3 + 128 + 2), 1029 for STX (3 + 1024 + 2).
        blockLength_ = HeaderBytes + (byte == SOH ? 128 : 1024) + TrailerBytes;
        // A CAN before the block must not pair with one after it.
        previous_ = 0;
        return;
    case EOT:
        // An EOT counts only while data is awaited; outside that phase it is answered only once
        // the file is complete.
        if (phase_ == Phase::AwaitData)
            handleEot(now);
        else if (fileComplete_)
            send(ACK); // our ACK of the EOT went astray; the sender repeats it
        break;
    case CAN:
        if (previous_ == CAN) {
            fail("cancelled by the sender");
            return;
        }
        break;
    default:
        break; // line noise between blocks
    }
    previous_ = byte;
}

void YmodemReceiver::handleBlock(TimePoint now)
{
    const std::size_t size = blockLength_ - HeaderBytes - TrailerBytes;
    const uint8_t number = block_[1];
    const uint8_t* data = block_.data() + HeaderBytes;
    const uint16_t crc = static_cast<uint16_t>(block_[blockLength_ - 2] << 8 | block_[blockLength_ - 1]);
    std::vector<uint8_t> block;
    block.swap(block_); // the next byte starts afresh whatever happens below

    // A block number and its complement add up to 0xFF modulo 256, block 3 going with 0xFC.
    if (static_cast<uint8_t>(number + block[2]) != 0xFF)
        return rejectBlock("block number " + std::to_string(number) + " and its complement disagree");
    if (protocol::Crc16Xmodem(data, size) != crc)
        return rejectBlock("CRC error in block " + std::to_string(number));
    // Block 0 while data is awaited is taken as the header only while no data block has been taken
    // (expected_ still 1); after block 255 it is data block 256 wrapped to 0.
    if (phase_ == Phase::AwaitHeader)
        handleHeader(number, data, size, now);
    else if (number == 0 && expected_ == 1)
        handleHeader(number, data, size, now); // the header again: our ACK was lost
    else
        handleData(number, data, size);
}

void YmodemReceiver::handleHeader(uint8_t number, const uint8_t* data, std::size_t size, TimePoint now)
{
    if (number != 0)
        return rejectBlock("data block " + std::to_string(number) + " where the header was due");
    if (data[0] == 0) { // the empty header closes the batch
        send(ACK);
        // The batch end is acknowledged before it is judged, so the sender finishes either way.
        if (!fileComplete_)
            return fail("the batch ended without a file");
        if (file_.announcedSize && file_.data.size() < *file_.announcedSize)
            return fail("received " + std::to_string(file_.data.size()) + " of the " +
                        std::to_string(*file_.announcedSize) + " bytes announced");
        return succeed();
    }
    if (fileComplete_)
        return cancel("a boot loader takes one firmware per upload; a second file was offered");
    if (phase_ == Phase::AwaitData) { // repeated header
        send(ACK);
        requestStart(now);
        return;
    }
    if (!parseHeader(data, size))
        return rejectBlock("header without a name terminator");
    if (file_.announcedSize && *file_.announcedSize > maxFileSize_)
        return cancel("a firmware of " + std::to_string(*file_.announcedSize) + " bytes exceeds the " +
                      std::to_string(maxFileSize_) + "-byte limit");
    note("header: \"" + Printable(file_.name) + "\", " +
         (file_.announcedSize ? std::to_string(*file_.announcedSize) + " bytes" : std::string("no size")));
    // After the header's ACK a fresh start character asks for the first data block; eots_ resets
    // so the NAK of the first EOT applies to this file.
    send(ACK);
    phase_ = Phase::AwaitData;
    expected_ = 1;
    eots_ = 0;
    requestStart(now);
}

bool YmodemReceiver::parseHeader(const uint8_t* data, std::size_t size)
{
    const auto* end = data + size;
    const auto* nul = std::find(data, end, uint8_t{0});
    if (nul == end)
        return false;
    file_.name.assign(data, nul);
    // The size in decimal follows the name; senders may add a date and mode after a blank.
    const char* digits = reinterpret_cast<const char*>(nul + 1);
    const char* digitsEnd = reinterpret_cast<const char*>(end);
    uint64_t announced = 0;
    auto [stop, error] = std::from_chars(digits, digitsEnd, announced);
    // Example: after the name, "12345 14012345 644" gives 12345; an empty field or "12a" leaves
    // the size unknown, which still counts as a good header, since only a missing name terminator
    // fails.
    const bool terminated = stop == digitsEnd || *stop == ' ' || *stop == '\0';
    if (error == std::errc() && terminated)
        file_.announcedSize = announced;
    else
        file_.announcedSize.reset();
    return true;
}

void YmodemReceiver::handleData(uint8_t number, const uint8_t* data, std::size_t size)
{
    // A repeat of the block just acknowledged is acknowledged again and not stored; the casts let
    // block numbers wrap, so expected_ 256 matches block 0.
    if (number == static_cast<uint8_t>(expected_ - 1)) {
        send(ACK); // a repeat of the block just taken
        return;
    }
    if (number != static_cast<uint8_t>(expected_))
        return cancel("block " + std::to_string(number) + " out of sequence, expected " +
                      std::to_string(expected_ & 0xFF));

    // The requested NAK happens once only, and the block is stored when the sender resends it.
    if (faults_.nakBlock == expected_ && !nakBlockDone_) {
        nakBlockDone_ = true;
        note("NAK of sound block " + std::to_string(expected_) + ", as asked");
        send(NAK);
        return;
    }
    // These faults act on block 1 only, before it is stored.
    if (expected_ == 1) {
        if (faults_.cancel)
            return cancel("cancelling after block 1, as asked");
        if (faults_.silent) {
            silenced_ = true;
            note("falling silent after block 1, as asked");
            return;
        }
        if (faults_.garbage && !garbageDone_) {
            garbageDone_ = true;
            note("answering block 1 with garbage, as asked");
            for (char c : std::string("?#!"))
                send(static_cast<uint8_t>(c));
            return;
        }
    }
    // The limit leaves 1024 bytes of room for the last block's padding: with maxFileSize_ 1000 a
    // first 1024-byte block is still taken.
    if (file_.data.size() + size > maxFileSize_ + 1024)
        return cancel("more data than the " + std::to_string(maxFileSize_) + "-byte limit");
    file_.data.insert(file_.data.end(), data, data + size);
    ++expected_;
    send(ACK);
}

void YmodemReceiver::handleEot(TimePoint now)
{
    // eots_++ == 0 holds only for the first EOT, so the second is accepted.
    if (faults_.nakFirstEot && eots_++ == 0) {
        note("NAK of the first EOT, as asked");
        send(NAK);
        return;
    }
    send(ACK);
    // Example: 1000 bytes announced and one 1024-byte block received leave 1000 bytes.
    if (file_.announcedSize && file_.data.size() > *file_.announcedSize)
        file_.data.resize(*file_.announcedSize); // the padding of the last block
    note("end of file after " + std::to_string(expected_ - 1) + " blocks, " +
         std::to_string(file_.data.size()) + " bytes kept");
    fileComplete_ = true;
    phase_ = Phase::AwaitHeader;
    // startsSent_ restarts so poll's attempt limit counts the starts for the closing header
    // afresh.
    startsSent_ = 0;
    requestStart(now);
}

void YmodemReceiver::rejectBlock(const std::string& why)
{
    note("NAK: " + why);
    // After MaxErrors bad blocks the upload ends with a cancel instead of one more NAK.
    if (++errors_ >= MaxErrors)
        return cancel("too many bad blocks");
    send(NAK);
}

void YmodemReceiver::requestStart(TimePoint now)
{
    send(START);
    lastStart_ = now;
    ++startsSent_;
}

void YmodemReceiver::poll(TimePoint now)
{
    if (outcome_ != Outcome::Running)
        return;
    // Silence is measured from the later of the last byte and the last start character.
    const TimePoint quietSince = std::max(lastByte_, lastStart_);
    // A block begun but not finished within blockGap is dropped and counts as a bad block.
    if (!block_.empty() && now - lastByte_ >= timing_.blockGap) {
        block_.clear();
        return rejectBlock("block cut short by a pause");
    }
    if (silenced_) {
        // While silenced, only the idle limit ends the transfer, unless the sender cancels first.
        if (now - lastByte_ >= timing_.idleLimit)
            fail("stayed silent, as asked");
        return;
    }
    if (phase_ == Phase::AwaitHeader && block_.empty() && now - quietSince >= timing_.startInterval) {
        // The start character sent by begin counts among startAttempts.
        if (startsSent_ >= timing_.startAttempts)
            return fail("no sender answered " + std::to_string(startsSent_) + " start characters");
        requestStart(now);
    } else if (phase_ == Phase::AwaitData && now - quietSince >= timing_.idleLimit) {
        cancel("the sender fell quiet");
    }
}

TimePoint YmodemReceiver::deadline() const
{
    // Mirrors poll's cases in the same order, so a caller that wakes at this time finds poll due;
    // TimePoint::max once finished means no wake-up is needed.
    if (outcome_ != Outcome::Running)
        return TimePoint::max();
    const TimePoint quietSince = std::max(lastByte_, lastStart_);
    if (!block_.empty())
        return lastByte_ + timing_.blockGap;
    if (silenced_)
        return lastByte_ + timing_.idleLimit;
    if (phase_ == Phase::AwaitHeader)
        return quietSince + timing_.startInterval;
    return quietSince + timing_.idleLimit;
}

std::vector<uint8_t> YmodemReceiver::takeOutput()
{
    return std::exchange(output_, {});
}

std::vector<std::string> YmodemReceiver::takeNotes()
{
    return std::exchange(notes_, {});
}

void YmodemReceiver::cancel(const std::string& why)
{
    // Two CAN bytes make the cancel, the same pair that take looks for from the sender.
    send(CAN);
    send(CAN);
    fail(why);
}

// Sends nothing to the sender; cancel is the path that also tells the other side.
void YmodemReceiver::fail(const std::string& why)
{
    outcome_ = Outcome::Failed;
    failure_ = why;
    block_.clear();
}

void YmodemReceiver::succeed()
{
    outcome_ = Outcome::Succeeded;
}

} // namespace sim
