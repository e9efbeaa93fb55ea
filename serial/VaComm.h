#pragma once
// The uploader's serial port component and the base of the components that borrow
// it (the YMODEM sender). The port reads on a thread of its own, blocked in a wait
// on the device, and hands what arrives to the GUI thread: to the attached clients
// when there are any, else it raises OnRxChar and keeps the bytes for ReadText.
// A client whose DataChanged is safe on any thread takes its bytes on the reader
// thread itself, so that a protocol waiting for a reply never waits for the GUI.
// Writes may come from any thread (the sender's worker writes directly).
//
// A device that goes away (unplugged, hung up) is closed by the port itself and
// reported once by OnDeviceLost on the GUI thread.
#include "Component.h"
#include "SerialDevice.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace serial {

class TVaComm;

// A client of a TVaComm: while attached (Comm) and active, every received chunk goes
// to DataChanged on the GUI thread instead of to the port's OnRxChar.
class TVaCommComponent : public platform::TComponent {
    Q_OBJECT
public:
    explicit TVaCommComponent(QObject* owner = nullptr);
    ~TVaCommComponent() override;

    TVaComm* Comm() const;
    // Detaches from the previous port's client list and attaches to the new one.
    void SetComm(TVaComm* comm);

    bool Active() const { return active_.load(); }
    void SetActive(bool active) { active_.store(active); }

    virtual void DataChanged(const uint8_t* data, int count);
    virtual void LineChanged() {}
    // True for a client whose DataChanged may run on the port's reader thread; it
    // then gets every chunk there, as soon as it arrives.
    virtual bool TakesBytesOnReaderThread() const { return false; }

protected:
    // Port access that is safe from a worker thread while the GUI thread may detach
    // or the port may be destroyed: nothing happens when no port is attached.
    int CommWriteBuf(const void* buffer, int count);
    void CommPurgeReadWrite();

private:
    friend class TVaComm;
    void PortDestroyed();

    mutable std::mutex commLock_;
    TVaComm* comm_ = nullptr;
    std::atomic<bool> active_{false};
};

using DeviceFactory = std::function<std::unique_ptr<SerialDevice>()>;
using TVaRxCharEvent = std::function<void(platform::TObject* sender, int count)>;

class TVaComm : public platform::TComponent {
    Q_OBJECT
public:
    explicit TVaComm(QObject* owner = nullptr, DeviceFactory factory = CreateSystemDevice);
    ~TVaComm() override;

    int PortNum() const { return portNum_; }
    // Selects port COMn again (after SetDevicePath).
    void SetPortNum(int portNum);
    // The name PortNum is formatted into: "%d" stands for the number.
    const std::string& DeviceName() const { return deviceName_; }
    void SetDeviceName(const std::string& deviceName) { deviceName_ = deviceName; }
    // Opens this path instead of a COMn name (a USB adapter, a pseudo-terminal).
    void SetDevicePath(const std::string& path);
    // What Open will name: "COM3", or the device path.
    std::string PortName() const;

    // Opens the port at 115200 8N1 without flow control, DTR and RTS off; raises
    // platform::Exception when it cannot.
    void Open();
    // The system's error of the last failed Open (0 after a good one), so that a
    // caller can tell a port that is not there yet from one it may not use.
    int LastOpenError() const { return lastOpenError_; }
    // Closing a port that is not open does nothing.
    void Close();
    bool IsOpen() const;
    // Whether the reader still listens: false once closed or once the device vanished.
    bool IsReceiving() const { return receiving_.load(); }

    // Received bytes waiting to be read, and taking them.
    int InQue() const;
    std::string ReadText();
    int ReadBuf(void* buffer, int count);

    // Callable from any thread. WriteBuf returns how many bytes went out: fewer
    // than count when the write failed or the line stalled (a closed port takes
    // none). WriteChar is true only when its byte went out.
    bool WriteChar(char c);
    int WriteBuf(const void* buffer, int count);
    // Discards what waits in the device's queues and in this component.
    void PurgeReadWrite();

    TVaRxCharEvent OnRxChar;
    // The device went away for good; raised once, on the GUI thread, after the
    // port has closed it (IsOpen is false, the device is released).
    platform::TNotifyEvent OnDeviceLost;

private:
    friend class TVaCommComponent;
    void Attach(TVaCommComponent* client);
    void Detach(TVaCommComponent* client);

    std::string SystemDeviceName() const;
    void ConfigureLine(SerialDevice& device);
    void ReaderLoop();
    // Reader thread: hands the chunk to the clients that take bytes there; false
    // when some client wants it on the GUI thread, or none is attached.
    bool DeliverOnReaderThread(const uint8_t* data, uint32_t count);
    void DeliverReceived(); // GUI thread
    // Any thread: the device is gone; the GUI thread closes the port and tells.
    void ReportDeviceLost();
    void HandleDeviceLost(unsigned generation); // GUI thread

    DeviceFactory factory_;
    int portNum_ = 0;
    std::string deviceName_ = "COM%d";
    std::string devicePath_; // used instead of the COMn name when not empty

    std::unique_ptr<SerialDevice> device_;
    std::mutex writeLock_; // writes, purges and close never overlap
    std::thread reader_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> receiving_{false};
    std::atomic<bool> lostReported_{false};
    std::atomic<unsigned> generation_{0}; // one per Open: a late loss report of an earlier device is ignored
    int lastOpenError_ = 0;

    mutable std::mutex inputLock_;
    std::vector<uint8_t> input_; // received, not yet handed on
    std::vector<uint8_t> chunk_; // reused for handing bytes to the clients
    std::atomic<bool> deliveryPending_{false};

    // Changed on the GUI thread, read there and on the reader thread.
    mutable std::mutex clientsLock_;
    std::vector<TVaCommComponent*> clients_;
};

} // namespace serial
