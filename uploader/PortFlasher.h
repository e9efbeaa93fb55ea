#pragma once
// One port of `fwloader --flash`: waits for the port to appear and open, lets
// the window's own upload flow answer the boot loader and send the firmware,
// and ends with an exit status (ExitCodes.h). With --loop it goes on with the
// next board that greets on the same port until it is interrupted.
//
// No widgets: the flow is the same UploadFlow the window shows, so the
// handshake and the sender are the window's, not a copy.
#include "CommandLine.h"
#include "FlashReport.h"
#include "UploadFlow.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace uploader {

class PortFlasher : public QObject {
    Q_OBJECT
public:
    // firmwarePath: a full path, already found usable.
    PortFlasher(std::string port, const std::string& firmwarePath, const FlashOptions& options,
                FlashReport& report, serial::DeviceFactory devices = serial::CreateSystemDevice,
                QObject* parent = nullptr);
    ~PortFlasher() override;

    const std::string& Port() const { return port_; }
    UploadFlow& Flow() { return *flow_; }

    void Start();
    // Ctrl-C: a running upload is cancelled, the boot loader told so; then the
    // port is closed and the flasher finishes.
    void Interrupt();

    bool Finished() const { return state_ == State::Finished; }
    // The first failure's status, 0 when every board succeeded.
    int ExitCode() const { return exitCode_; }
    int Flashed() const { return flashed_; }
    int Failed() const { return failed_; }

    std::function<void()> OnFinished;

private:
    enum class State { WaitingForPort, Listening, Uploading, Finished };

    void WireFlow();
    void BeginBoard();
    void Tick();
    bool TryOpen();
    void UploadBegan(const std::string& path, int size);
    void ShowProgress();
    void UploadEnded(const UploadResult& result);
    void PortLost();
    void ClosePort();
    void EndBoard(int exitCode, const std::string& message);
    void Finish();
    bool DeadlinePassed() const;

    std::string port_;
    std::string firmwarePath_;
    FlashOptions options_;
    FlashReport& report_;
    UploadFlow* flow_ = nullptr;
    QTimer ticker_;

    State state_ = State::WaitingForPort;
    QElapsedTimer boardClock_;  // since this board's wait began
    QElapsedTimer uploadClock_; // since its file went out
    std::optional<std::chrono::steady_clock::time_point> deadline_;
    std::optional<std::chrono::steady_clock::time_point> refusedSince_; // the port exists but will not open
    std::string openProblem_;   // why the last open failed
    bool portSeen_ = false;     // it existed at some point
    bool interrupted_ = false;
    bool started_ = false;      // this board's file went out
    int lastPercent_ = -1;
    int exitCode_ = 0;
    int flashed_ = 0;
    int failed_ = 0;
};

} // namespace uploader
