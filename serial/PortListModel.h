#pragma once
// The port list of both programs, free of widgets: the ports on offer, which
// one is selected, and how the list follows adapters as they are plugged in and
// out. A window shows it in its drop-down and hands the user's picks back.
//
// The selection follows the user: a rescan keeps the selected port where it is
// still listed, and the port the user chose last is selected again when it comes
// back. A port can be kept listed while it is absent (a lost port whose return
// is awaited), so the drop-down does not jump away from it.
#include "PortDiscovery.h"

#include <QObject>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QTimer;

namespace serial {

class PortListModel : public QObject {
    Q_OBJECT
public:
    // How often a watching list looks for adapters: at most once a second.
    static constexpr int WatchIntervalMs = 1000;

    explicit PortListModel(PortDiscovery discovery = PortDiscovery(), QObject* parent = nullptr);

    const std::vector<PortInfo>& Ports() const { return ports_; }
    // The selected entry, -1 when none.
    int Selected() const { return selected_; }
    const PortInfo* SelectedPort() const;
    // The user picked an entry: it is also the one to select again when it comes back.
    void Choose(int index);
    // Selects an entry without making it the user's choice (a scan's default).
    void Select(int index);
    // Selects the port opened at this path, if it is listed.
    void SelectPath(const std::string& path);

    // A fresh list with its first entry selected, as a "Refresh" button gives.
    void Rescan();
    // Brings the list up to date, keeping the selection where it still exists.
    // Does nothing (and tells nobody) when nothing changed.
    void Update();

    // Keeps a port listed while it is absent; an empty path keeps none.
    void KeepListed(const std::string& path);
    const std::string& KeptPath() const { return keptPath_; }

    // The port of this adapter (by its serial number) in the last scan, if any.
    std::optional<PortInfo> FindAdapter(const std::string& serialNumber) const;

    // While watching, Update runs once a second (plug-in and unplug).
    void SetWatching(bool watching);
    bool Watching() const;

    const PortDiscovery& Discovery() const { return discovery_; }
    void SetDiscovery(PortDiscovery discovery) { discovery_ = std::move(discovery); }

    // The list or its selection changed.
    std::function<void()> OnChange;

private:
    // The last scan, with the kept port.
    std::vector<PortInfo> Listed() const;
    void ScanSystem();
    void Show(std::vector<PortInfo> ports, int selected);
    int IndexOfPath(const std::vector<PortInfo>& ports, const std::string& path) const;

    PortDiscovery discovery_;
    std::vector<PortInfo> ports_;
    std::vector<PortInfo> present_; // the last scan, without the kept port
    std::string signature_;         // of the system's ports at the last scan
    int selected_ = -1;
    std::string chosenPath_; // the user's last choice
    std::string keptPath_;
    std::optional<PortInfo> keptPort_;
    QTimer* watch_;
};

// What the open drop-down says of a port beside its name: the adapter's
// description and serial number, where known.
std::string PortDetail(const PortInfo& port);
// The tooltip: the path, then the details, one per line.
std::string PortToolTip(const PortInfo& port);

} // namespace serial
