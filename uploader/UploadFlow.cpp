#include "UploadFlow.h"

#include "Messages.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace uploader {

namespace {

const std::string ConnectText = "Connect";
const std::string DisconnectText = "DisConnect";

} // namespace

int ProgressPercent(int byteCount, int firmwareSize)
{
    if (firmwareSize == 0)
        return 100;
    // In whole numbers: a floating-point quotient times 100 lands just below
    // an exact percentage (53 of 100 bytes gave 52), and differently on each
    // compiler. Integer division cuts toward zero, as the percentage is cut.
    const int64_t percent = int64_t{byteCount} * 100 / firmwareSize;
    return static_cast<int>(std::clamp<int64_t>(percent, INT_MIN, INT_MAX));
}

UploadFlow::UploadFlow(QObject* owner, serial::PortDiscovery ports, serial::DeviceFactory devices)
    : platform::TComponent(owner)
{
    PortList = new serial::PortListModel(std::move(ports), this);
    PortList->setObjectName(QStringLiteral("PortList"));
    PortList->OnChange = [this] { platform::Raise(OnPortsChange, this); };
    PortList->SetWatching(true);
    setObjectName(QStringLiteral("UploadFlow"));

    VaComm1 = new serial::TVaComm(this, std::move(devices));
    VaComm1->setObjectName(QStringLiteral("VaComm1"));
    VaComm1->OnRxChar = [this](TObject* sender, int count) { VaComm1RxChar(sender, count); };
    VaComm1->OnDeviceLost = [this](TObject* sender) { VaComm1DeviceLost(sender); };

    VaYModem1 = new TVaYModem(this);
    VaYModem1->setObjectName(QStringLiteral("VaYModem1"));
    VaYModem1->SetMode(tmUpload);
    VaYModem1->SetProtocol(YModem);
    VaYModem1->OnTransferStart = [this](TObject* sender) { VaYModem1TransferStart(sender); };
    VaYModem1->OnFileInfo = [this](TObject* sender, const QString& name, int size) {
        VaYModem1FileInfo(sender, name, size);
    };
    VaYModem1->OnPacketEvent = [this](TObject* sender, int packet, int byteCount) {
        VaYModem1PacketEvent(sender, packet, byteCount);
    };
    VaYModem1->OnError = [this](TObject* sender, int code, int count) {
        VaYModem1Error(sender, code, count);
    };
    VaYModem1->OnTransferEnd = [this](TObject* sender, int exitCode) {
        VaYModem1TransferEnd(sender, exitCode);
    };
}

UploadFlow::~UploadFlow()
{
    // A running upload is abandoned: the sender stops its worker before it goes,
    // and must go while the state its events would touch still exists.
    delete VaYModem1;
    delete VaComm1;
}

void UploadFlow::Log(const std::string& line) { platform::Raise(OnLog, this, line); }

// --- the port list ---

std::vector<std::string> UploadFlow::Ports() const
{
    std::vector<std::string> paths;
    for (const serial::PortInfo& port : PortList->Ports())
        paths.push_back(port.path);
    return paths;
}

std::string UploadFlow::PortText() const
{
    const serial::PortInfo* port = PortList->SelectedPort();
    return port ? port->path : std::string();
}

// Later activations (after a message box or the file dialog, or when the user
// comes back to the window) look again, because an adapter may have been
// plugged in meanwhile; appending would repeat every name and moving back to
// the first entry would throw the user's choice away.
void UploadFlow::FormActivate(TObject*)
{
    if (!activatedBefore_) {
        activatedBefore_ = true;
        PortList->Rescan();
        return;
    }
    PortList->Update();
}

void UploadFlow::ScanClick(TObject*) { PortList->Rescan(); }

// --- the firmware file ---

bool UploadFlow::ChooseFirmware(const std::string& fullPath)
{
    if (fullPath.empty() || !CanChooseFirmware())
        return false;
    firmwarePath_ = fullPath;
    VaYModem1->Files().clear();
    VaYModem1->Files().append(QString::fromStdString(firmwarePath_));
    platform::Raise(OnFirmwareChange, this);
    return true;
}

// --- the connection ---

const std::string& UploadFlow::ConnectCaption() const
{
    return connected_ ? DisconnectText : ConnectText;
}

void UploadFlow::SetConnected(bool connected)
{
    connected_ = connected;
    // The list follows adapters as they come and go while no port is open.
    PortList->SetWatching(!connected);
    platform::Raise(OnStateChange, this);
}

void UploadFlow::ConnectClick(TObject*)
{
    if (Stopping())
        return; // the port closes as soon as the sender has stopped
    if (connected_) {
        SetConnected(false);
        if (uploading_) {
            // The sender must still reach the port to tell the boot loader; the
            // port closes when the transfer has ended.
            StopUpload(StopCause::Cancelled);
            return;
        }
        VaComm1->Close();
        return;
    }
    if (PortText().empty())
        return;
    if (firmwarePath_.empty()) {
        platform::ShowMessageBox("No Firmware File\nPlease Open Firmware File", "Error",
                                 platform::MessageIcon::None);
        return;
    }
    // The caption follows the port: a port that did not open leaves "Connect",
    // with the port's error shown by the error report.
    OpenPortByName(PortText());
    SetConnected(true);
}

// "COM1" … "COM15" select the port by number as on Windows; any other name is
// a device (a USB adapter, a pseudo-terminal) opened by its path.
void UploadFlow::OpenPortByName(const std::string& name)
{
    if (const std::optional<int> number = serial::ComPortNumberOf(name))
        VaComm1->SetPortNum(*number);
    else
        VaComm1->SetDevicePath(serial::DevicePathOf(name));
    VaComm1->Open();
}

// --- the boot loader ---

// The boot loader's texts are whole reads: bytes split over two reads, or
// arriving with others, match nothing and are gone.
void UploadFlow::VaComm1RxChar(TObject*, int)
{
    const std::string text = VaComm1->ReadText();
    platform::Raise(OnBootLoaderText, this, text);
    if (text == BootLoaderStart) {
        Log("Got Flight Controller Signal!!");
        StartUpload();
    } else if (text == BootLoaderEmpty) {
        Log("Can't Find Any Firmware!!");
    } else if (text == BootLoaderReady) {
        Log("Start Upload Firmware!!");
        VaComm1->WriteChar(BootLoaderAnswer);
        platform::Raise(OnHandshake, this);
    }
}

// The device went away (unplugged, the far end hung up): the port has closed
// it already. A running upload is cancelled at once and says why when it ends.
void UploadFlow::VaComm1DeviceLost(TObject*)
{
    lostPort_ = VaComm1->PortName();
    SetConnected(false);
    if (uploading_) {
        StopUpload(StopCause::LinkLost);
    } else {
        Log("The serial port " + lostPort_ + " was disconnected.");
    }
    platform::Raise(OnPortLost, this);
}

void UploadFlow::StopUpload(StopCause cause)
{
    if (stopCause_ == StopCause::None)
        stopCause_ = cause;
    VaYModem1->Cancel();
}

std::string UploadFlow::StopCauseText() const
{
    switch (stopCause_) {
    case StopCause::Cancelled:
        return "Upload cancelled.";
    case StopCause::LinkLost:
        return "The serial port " + lostPort_ + " was disconnected.";
    case StopCause::None:
        break;
    }
    return {};
}

// The "C" just read is not passed on: the sender purges the port and waits for
// the receiver's next start character.
void UploadFlow::StartUpload()
{
    stopCause_ = StopCause::None;
    sentBytes_ = 0;
    position_ = UploadPosition();
    VaYModem1->SetComm(VaComm1);
    SetUploading(true);
    try {
        VaYModem1->Execute();
    } catch (...) {
        // Never left attached without a transfer: the port would stay deaf.
        VaYModem1->SetComm(nullptr);
        SetUploading(false);
        throw;
    }
}

void UploadFlow::SetUploading(bool uploading)
{
    uploading_ = uploading;
    platform::Raise(OnStateChange, this);
}

// --- the upload ---

void UploadFlow::VaYModem1TransferStart(TObject*)
{
    Log("Firmware Transfer Starting...");
    gaugePercent_ = 0;
    platform::Raise(OnProgress, this);
}

void UploadFlow::VaYModem1FileInfo(TObject*, const QString& name, int size)
{
    Log("File:" + name.toStdString());
    Log("Size:" + std::to_string(size) + " bytes");
    firmwareSize_ = size;
    position_.fileAnnounced = true;
    platform::Raise(OnUploadStart, this, name.toStdString(), size);
}

void UploadFlow::VaYModem1PacketEvent(TObject*, int packet, int byteCount)
{
    sentBytes_ = byteCount;
    position_.blocksAccepted = packet;
    position_.allDataSent = byteCount >= firmwareSize_;
    const int percent = ProgressPercent(byteCount, firmwareSize_);
    gaugePercent_ = std::clamp(percent, 0, 100);
    percentText_ = std::to_string(percent) + "%";
    platform::Raise(OnProgress, this);
}

// The coded line as it always was, and beside it the same in words.
void UploadFlow::VaYModem1Error(TObject*, int errorCode, int errorCount)
{
    const std::string coded =
        "Upload Error!! ErrCode:" + std::to_string(errorCode) + " ErrCnt:" + std::to_string(errorCount);
    const std::string explanation =
        ExplainRetry(errorCode, errorCount, VaYModem1->MaxErrors(), VaYModem1->Timeout(), position_);
    Log(coded);
    Log(explanation);
    platform::Raise(OnRetry, this, errorCode, errorCount, coded, explanation);
}

// Whatever the outcome, the port stays open and the boot loader is listened to
// again: a new "OK" or "C" starts over. Only an upload stopped by "DisConnect"
// or by a lost port leaves it closed.
void UploadFlow::VaYModem1TransferEnd(TObject*, int exitCode)
{
    // Some failures end the transfer without a counted error (a garbled reply,
    // the boot loader cancelling): without this line the log of a failed upload
    // would read like the log of a good one.
    const UploadResult result = ResultOf(exitCode);
    if (exitCode != 0) {
        Log("Upload Failed!! ExitCode:" + std::to_string(exitCode));
        Log(result.explanation);
    }
    Log("Firmware Transfer Finished...");
    // The port went away just as the last reply came in: the upload made it,
    // and the port is gone all the same.
    if (exitCode == 0 && stopCause_ == StopCause::LinkLost)
        Log(StopCauseText());
    // An empty file has no data block whose event would report it sent.
    if (exitCode == 0 && firmwareSize_ == 0)
        VaYModem1PacketEvent(this, 0, 0);
    VaYModem1->SetComm(nullptr);
    if (!connected_)
        VaComm1->Close();
    stopCause_ = StopCause::None;
    SetUploading(false);
    platform::Raise(OnUploadEnd, this, result);
}

UploadResult UploadFlow::ResultOf(int exitCode) const
{
    UploadResult result;
    result.exitCode = exitCode;
    if (exitCode == 0) {
        result.explanation = ExplainExitCode(0, VaYModem1->MaxErrors(), firmwarePath_);
        return result;
    }
    switch (stopCause_) {
    case StopCause::Cancelled:
        result.outcome = UploadOutcome::Cancelled;
        result.explanation = StopCauseText();
        return result;
    case StopCause::LinkLost:
        result.outcome = UploadOutcome::LinkLost;
        result.explanation = StopCauseText();
        return result;
    case StopCause::None:
        break;
    }
    result.outcome = exitCode == -12 || exitCode == -7 ? UploadOutcome::FileUnusable : UploadOutcome::Failed;
    result.explanation = ExplainExitCode(exitCode, VaYModem1->MaxErrors(), firmwarePath_);
    return result;
}

} // namespace uploader
