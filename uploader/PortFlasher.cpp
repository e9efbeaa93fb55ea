#include "PortFlasher.h"

#include "ExitCodes.h"
#include "PortHolders.h"

#include <QCryptographicHash>
#include <QFile>

#include <cerrno>
#include <exception>

namespace uploader {

namespace {

using Clock = std::chrono::steady_clock;

// How often a missing port is looked for, and the greeting's deadline checked.
constexpr auto TickInterval = std::chrono::milliseconds(200);
// A port that exists but refuses (permission, busy) may be a port that was just
// plugged in: udev sets its group, ModemManager probes it. Tried this long.
constexpr auto RefusalGrace = std::chrono::seconds(3);

bool IsBusy(int error)
{
#ifdef _WIN32
    return error == 5; // ERROR_ACCESS_DENIED: Windows says so for a port in use
#else
    return error == EBUSY;
#endif
}

std::string Sha256Of(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    return hash.result().toHex().toStdString();
}

// The boot loader's bytes as a person can read them: printable ASCII as it is,
// anything else as \xNN.
std::string Printable(const std::string& text)
{
    std::string shown;
    for (const unsigned char c : text) {
        if (c >= 0x20 && c < 0x7f) {
            shown += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            shown += escaped;
        }
    }
    return shown;
}

} // namespace

PortFlasher::PortFlasher(std::string port, const std::string& firmwarePath, const FlashOptions& options,
                         FlashReport& report, serial::DeviceFactory devices, QObject* parent)
    : QObject(parent), port_(std::move(port)), firmwarePath_(firmwarePath), options_(options), report_(report)
{
    flow_ = new UploadFlow(this, serial::PortDiscovery({port_}, [] { return std::vector<std::string>{}; }),
                           std::move(devices));
    flow_->FormActivate(nullptr);
    flow_->ChooseFirmware(firmwarePath_);
    WireFlow();
    ticker_.setInterval(TickInterval);
    connect(&ticker_, &QTimer::timeout, this, [this] { Tick(); });
}

PortFlasher::~PortFlasher() = default;

void PortFlasher::WireFlow()
{
    flow_->OnLog = [this](TObject*, const std::string& line) { report_.Detail(port_, line); };
    flow_->OnBootLoaderText = [this](TObject*, const std::string& text) {
        report_.Detail(port_, "boot loader: \"" + Printable(text) + "\"");
    };
    flow_->OnHandshake = [this](TObject*) { report_.Handshake(port_); };
    flow_->OnStateChange = [this](TObject*) {
        if (state_ == State::Listening && flow_->Uploading()) {
            state_ = State::Uploading; // the greeting came: no deadline from here on
            deadline_.reset();
        }
    };
    flow_->OnUploadStart = [this](TObject*, const std::string& path, int size) { UploadBegan(path, size); };
    flow_->OnProgress = [this](TObject*) { ShowProgress(); };
    flow_->OnRetry = [this](TObject*, int code, int count, const std::string& coded, const std::string& explanation) {
        report_.Retry(port_, code, count, coded, explanation);
    };
    flow_->OnUploadEnd = [this](TObject*, const UploadResult& result) { UploadEnded(result); };
    flow_->OnPortLost = [this](TObject*) { PortLost(); };
}

void PortFlasher::Start()
{
    BeginBoard();
    ticker_.start();
    Tick();
}

// With --loop only the first board has a deadline: later ones come when the
// operator brings them.
void PortFlasher::BeginBoard()
{
    boardClock_.start();
    started_ = false;
    lastPercent_ = -1;
    const bool limited = options_.waitSeconds > 0 && flashed_ + failed_ == 0;
    if (limited)
        deadline_ = Clock::now() + std::chrono::seconds(options_.waitSeconds);
    else
        deadline_.reset();
    report_.Waiting(port_, limited ? options_.waitSeconds : 0);
    state_ = flow_->VaComm1->IsOpen() ? State::Listening : State::WaitingForPort;
}

bool PortFlasher::DeadlinePassed() const { return deadline_ && Clock::now() >= *deadline_; }

void PortFlasher::Tick()
{
    if (state_ == State::WaitingForPort) {
        if (TryOpen()) {
            state_ = State::Listening;
            refusedSince_.reset();
            report_.Connected(port_);
            return;
        }
        const bool refusedTooLong = refusedSince_ && Clock::now() - *refusedSince_ >= RefusalGrace;
        if (refusedTooLong || DeadlinePassed()) {
            EndBoard(exitcode::PortUnusable,
                     portSeen_ ? openProblem_
                               : port_ + " did not appear within " + std::to_string(options_.waitSeconds) + " s.");
            Finish();
        }
        return;
    }
    if (state_ == State::Listening && DeadlinePassed()) {
        ClosePort();
        EndBoard(exitcode::NoGreeting, "No boot loader greeting on " + port_ + " within " +
                                           std::to_string(options_.waitSeconds) +
                                           " s. Is the board in its boot loader (reset or power it)?");
        Finish();
    }
}

bool PortFlasher::TryOpen()
{
    try {
        flow_->ConnectClick(nullptr);
    } catch (const std::exception& error) {
        const int code = flow_->VaComm1->LastOpenError();
        if (serial::IsPortNotFoundError(code)) {
            refusedSince_.reset();
            return false;
        }
        portSeen_ = true;
        openProblem_ = error.what();
        if (IsBusy(code)) {
            const std::string holder = serial::ProcessHoldingPort(port_);
            if (!holder.empty())
                openProblem_ += "; it is held by " + holder;
        }
        if (!refusedSince_)
            refusedSince_ = Clock::now();
        return false;
    }
    portSeen_ = true;
    return flow_->VaComm1->IsOpen();
}

void PortFlasher::UploadBegan(const std::string& path, int size)
{
    started_ = true;
    uploadClock_.start();
    report_.Start(port_, path, size, Sha256Of(path));
}

void PortFlasher::ShowProgress()
{
    if (!started_)
        return; // the gauge set to 0 as a transfer starts, before its file is known
    ProgressInfo progress;
    progress.bytes = flow_->SentBytes();
    progress.total = flow_->FirmwareSize();
    progress.percent = flow_->GaugePercent();
    const double seconds = static_cast<double>(uploadClock_.nsecsElapsed()) / 1e9;
    if (seconds > 0 && progress.bytes > 0) {
        progress.bytesPerSecond = static_cast<double>(progress.bytes) / seconds;
        progress.etaSeconds = static_cast<double>(progress.total - progress.bytes) / progress.bytesPerSecond;
    }
    report_.Detail(port_, "block " + std::to_string(flow_->Position().blocksAccepted) + " acknowledged, " +
                              std::to_string(progress.bytes) + " of " + std::to_string(progress.total) + " bytes");
    // One report a percent: a 2 MB firmware has two thousand blocks.
    if (progress.percent == lastPercent_)
        return;
    lastPercent_ = progress.percent;
    report_.Progress(port_, progress);
}

void PortFlasher::UploadEnded(const UploadResult& result)
{
    int code = exitcode::UploadFailed;
    switch (result.outcome) {
    case UploadOutcome::Succeeded:
        code = exitcode::Success;
        break;
    case UploadOutcome::Failed:
        code = exitcode::UploadFailed;
        break;
    case UploadOutcome::FileUnusable:
        code = exitcode::FirmwareUnusable;
        break;
    case UploadOutcome::Cancelled:
        code = interrupted_ ? exitcode::Interrupted : exitcode::UploadFailed;
        break;
    case UploadOutcome::LinkLost:
        code = exitcode::LinkLost;
        break;
    }
    std::string message = result.explanation;
    if (code == exitcode::Success)
        message = "firmware sent, " + std::to_string(flow_->FirmwareSize()) + " bytes.";
    else if (code == exitcode::Interrupted)
        message = "Interrupted; the boot loader was told to cancel.";
    const bool again = options_.loop && !interrupted_;
    if (!again)
        ClosePort();
    EndBoard(code, message);
    if (!again) {
        Finish();
        return;
    }
    // The next board: on a port that stays, the next one that greets; on a
    // port that goes with its board, once it is back.
    BeginBoard();
}

// Gone while waiting for a greeting (a board reset, an adapter replugged): it
// may come back, so it is looked for again until the deadline.
void PortFlasher::PortLost()
{
    if (state_ == State::Listening)
        state_ = State::WaitingForPort;
}

void PortFlasher::ClosePort()
{
    if (flow_->VaComm1->IsOpen() && !flow_->Uploading())
        flow_->ConnectClick(nullptr);
}

void PortFlasher::EndBoard(int code, const std::string& message)
{
    if (code == exitcode::Success)
        ++flashed_;
    else
        ++failed_;
    if (exitCode_ == exitcode::Success)
        exitCode_ = code;
    DoneInfo done;
    done.ok = code == exitcode::Success;
    done.exitCode = code;
    done.seconds = static_cast<double>(boardClock_.nsecsElapsed()) / 1e9;
    done.message = message;
    report_.Done(port_, done);
}

void PortFlasher::Interrupt()
{
    if (state_ == State::Finished || interrupted_)
        return;
    interrupted_ = true;
    if (state_ == State::Uploading) {
        // DisConnect: the sender tells the boot loader and stops; the port
        // closes when it has, and UploadEnded finishes.
        flow_->ConnectClick(nullptr);
        return;
    }
    ClosePort();
    // Between boards of a loop nothing was under way: the summary says the rest.
    if (!options_.loop)
        EndBoard(exitcode::Interrupted, "Interrupted before the upload began.");
    Finish();
}

void PortFlasher::Finish()
{
    if (state_ == State::Finished)
        return;
    state_ = State::Finished;
    ticker_.stop();
    if (options_.loop)
        report_.Summary(port_, flashed_, failed_);
    if (OnFinished)
        OnFinished();
}

} // namespace uploader
