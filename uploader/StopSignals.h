#pragma once
// Ctrl-C (SIGINT) and SIGTERM as events on the GUI thread: the handler only
// writes to a pipe, which a socket notifier reads, so the cancelling happens
// where the upload flow lives and never inside a signal handler.
#include <QSocketNotifier>

#include <functional>
#include <memory>

namespace uploader {

class StopSignals {
public:
    // onStop gets how many stop signals came so far (1 for the first).
    explicit StopSignals(std::function<void(int count)> onStop);
    ~StopSignals(); // the previous handlers come back
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    std::function<void(int)> onStop_;
    std::unique_ptr<QSocketNotifier> notifier_;
    int count_ = 0;
};

} // namespace uploader
