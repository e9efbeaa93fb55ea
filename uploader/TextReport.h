#pragma once
// Text for people. On a terminal each port has one progress line, redrawn in
// place below everything else that is printed. To a pipe or a file (a CI log)
// there are plain lines only, no carriage returns or escape codes, and at most
// one progress line per tenth of the upload per port. Results go to standard
// output; retries and failures to standard error, each with its explanation.
#include "FlashReport.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <vector>

namespace uploader {

enum class Verbosity { Quiet, Normal, Verbose };

class TextReport final : public FlashReport {
public:
    // terminal: whether `out` is a terminal (redraw in place); prefixPorts: start
    // every line with its port (several ports run at once).
    TextReport(std::FILE* out, std::FILE* err, bool terminal, Verbosity verbosity, bool prefixPorts);
    ~TextReport() override;

    void Waiting(const std::string& port, int waitSeconds) override;
    void Connected(const std::string& port) override;
    void Handshake(const std::string& port) override;
    void Start(const std::string& port, const std::string& file, int64_t size, const std::string& sha256) override;
    void Progress(const std::string& port, const ProgressInfo& progress) override;
    void Retry(const std::string& port, int errorCode, int errorCount, const std::string& codedLine,
               const std::string& explanation) override;
    void Detail(const std::string& port, const std::string& text) override;
    void Done(const std::string& port, const DoneInfo& done) override;
    void Summary(const std::string& port, int flashed, int failed) override;

private:
    using Clock = std::chrono::steady_clock;

    void Line(std::FILE* stream, const std::string& port, const std::string& text);
    void Info(const std::string& port, const std::string& text); // not when quiet
    void ClearLive();
    void DrawLive();

    std::FILE* out_;
    std::FILE* err_;
    bool terminal_;
    Verbosity verbosity_;
    bool prefixPorts_;

    std::vector<std::string> livePorts_;         // in the order they started
    std::map<std::string, std::string> live_;    // port -> its progress line
    int liveShown_ = 0;                          // lines of it on the screen now
    Clock::time_point lastDraw_{};
    std::map<std::string, int> lastTenth_;       // pipe: the last tenth printed per port
};

} // namespace uploader
