#pragma once
// What `fwloader --flash` tells about each port, and the two ways of telling it:
// JSON lines for programs (JsonReport.h), text for people (TextReport.h).
#include <cstdint>
#include <string>

namespace uploader {

struct ProgressInfo {
    int64_t bytes = 0;
    int64_t total = 0;
    int percent = 0;
    double bytesPerSecond = 0;
    double etaSeconds = 0;
};

struct DoneInfo {
    bool ok = false;
    int exitCode = 0;
    double seconds = 0; // from the start of this board's wait to its end
    std::string message;
};

class FlashReport {
public:
    virtual ~FlashReport() = default;

    virtual void Waiting(const std::string& port, int waitSeconds) = 0; // 0: without limit
    virtual void Connected(const std::string& port) = 0;
    virtual void Handshake(const std::string& port) = 0; // the boot loader's "OK" answered
    virtual void Start(const std::string& port, const std::string& file, int64_t size,
                       const std::string& sha256) = 0;
    virtual void Progress(const std::string& port, const ProgressInfo& progress) = 0;
    // A counted error: its coded log line and the same in words.
    virtual void Retry(const std::string& port, int errorCode, int errorCount, const std::string& codedLine,
                       const std::string& explanation) = 0;
    // For --verbose: the boot loader's texts, the log, every block.
    virtual void Detail(const std::string& port, const std::string& text) = 0;
    virtual void Done(const std::string& port, const DoneInfo& done) = 0;
    // --loop: how many boards a port flashed, at the end.
    virtual void Summary(const std::string& port, int flashed, int failed) = 0;
};

} // namespace uploader
