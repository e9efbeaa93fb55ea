#pragma once
// --json: one compact JSON object per line, every one with "event" and "port",
// flushed at once so that a reading program sees each as it happens.
#include "FlashReport.h"

#include <cstdio>

namespace uploader {

class JsonReport final : public FlashReport {
public:
    explicit JsonReport(std::FILE* out) : out_(out) {}

    void Waiting(const std::string& port, int waitSeconds) override;
    void Connected(const std::string& port) override;
    void Handshake(const std::string& port) override;
    void Start(const std::string& port, const std::string& file, int64_t size, const std::string& sha256) override;
    void Progress(const std::string& port, const ProgressInfo& progress) override;
    void Retry(const std::string& port, int errorCode, int errorCount, const std::string& codedLine,
               const std::string& explanation) override;
    void Detail(const std::string&, const std::string&) override {}
    void Done(const std::string& port, const DoneInfo& done) override;
    void Summary(const std::string& port, int flashed, int failed) override;

private:
    std::FILE* out_;
};

} // namespace uploader
