/*
 * Holds the port list shown in a drop-down and its selection. ScanSystem refreshes present_ and
 * the signature; Listed adds the kept port while it is absent; Show replaces ports_ and calls
 * OnChange. Rescan starts afresh at the first entry and forgets the chosen path. Update, run by
 * the watch timer, rescans only when the signature is empty or has changed, then reselects the
 * port the user chose, else the previous selection, else the first. chosenPath_ is set only by
 * Choose, so a user's pick survives list changes.
 */
#include "PortListModel.h"

#include <QTimer>

#include <algorithm>

namespace serial {

PortListModel::PortListModel(PortDiscovery discovery, QObject* parent)
    : QObject(parent), discovery_(std::move(discovery)), watch_(new QTimer(this))
{
    watch_->setInterval(WatchIntervalMs);
    connect(watch_, &QTimer::timeout, this, [this] { Update(); });
}

const PortInfo* PortListModel::SelectedPort() const
{
    return selected_ >= 0 ? &ports_[static_cast<std::size_t>(selected_)] : nullptr;
}

int PortListModel::IndexOfPath(const std::vector<PortInfo>& ports, const std::string& path) const
{
    if (path.empty())
        return -1;
    const auto at = std::find_if(ports.begin(), ports.end(), [&](const PortInfo& p) { return p.path == path; });
    return at == ports.end() ? -1 : static_cast<int>(at - ports.begin());
}

void PortListModel::Select(int index)
{
    // An out-of-range index becomes -1, meaning nothing is selected. OnChange fires only when the
    // selection actually changes.
    if (index < 0 || index >= static_cast<int>(ports_.size()))
        index = -1;
    if (index == selected_)
        return;
    selected_ = index;
    if (OnChange)
        OnChange();
}

void PortListModel::Choose(int index)
{
    Select(index);
    if (const PortInfo* port = SelectedPort())
        chosenPath_ = port->path;
}

void PortListModel::SelectPath(const std::string& path)
{
    const int index = IndexOfPath(ports_, path);
    if (index >= 0)
        Select(index);
}

std::vector<PortInfo> PortListModel::Listed() const
{
    std::vector<PortInfo> ports = present_;
    // The kept port is appended only while its path is missing, so a vanished device stays visible
    // at the end. Once it returns, the system's entry is used instead.
    if (keptPort_ && IndexOfPath(ports, keptPath_) < 0)
        ports.push_back(*keptPort_);
    return ports;
}

void PortListModel::Show(std::vector<PortInfo> ports, int selected)
{
    ports_ = std::move(ports);
    // Unlike Select, this notifies even when the index is unchanged, since the list itself has
    // changed.
    selected_ = ports_.empty() ? -1 : selected;
    if (OnChange)
        OnChange();
}

void PortListModel::ScanSystem()
{
    signature_ = discovery_.SystemPortsSignature();
    present_ = discovery_.ScanPorts();
}

void PortListModel::Rescan()
{
    ScanSystem();
    chosenPath_.clear();
    std::vector<PortInfo> ports = Listed();
    Show(std::move(ports), 0);
}

void PortListModel::Update()
{
    // Most seconds nothing was plugged in or out: the signature says so at a
    // small part of a scan's cost.
    if (signature_.empty() || discovery_.SystemPortsSignature() != signature_)
        ScanSystem();
    std::vector<PortInfo> ports = Listed();
    // An unchanged list returns here, touching neither the selection nor OnChange.
    if (ports == ports_)
        return;
    // This pointer points into the old ports_, so both lookups must happen before Show moves the
    // new list in.
    const PortInfo* selected = SelectedPort();
    int index = IndexOfPath(ports, chosenPath_);
    if (index < 0 && selected)
        index = IndexOfPath(ports, selected->path);
    Show(std::move(ports), std::max(index, 0));
}

void PortListModel::KeepListed(const std::string& path)
{
    keptPath_ = path;
    keptPort_.reset();
    if (path.empty())
        return;
    const int index = IndexOfPath(ports_, path);
    // When the port is shown, its current entry is copied so that its description and serial
    // number are kept; otherwise an entry is built from the path alone.
    keptPort_ = index >= 0 ? ports_[static_cast<std::size_t>(index)] : PortInfo::OfPath(path);
}

std::optional<PortInfo> PortListModel::FindAdapter(const std::string& serialNumber) const
{
    // An empty serial number is never matched, since every adapter without one would otherwise
    // compare equal.
    if (serialNumber.empty())
        return std::nullopt;
    const auto at = std::find_if(present_.begin(), present_.end(),
                                 [&](const PortInfo& p) { return p.serialNumber == serialNumber; });
    return at == present_.end() ? std::nullopt : std::optional<PortInfo>(*at);
}

void PortListModel::SetWatching(bool watching)
{
    if (watching == watch_->isActive())
        return;
    if (watching)
        watch_->start();
    else
        watch_->stop();
}

bool PortListModel::Watching() const { return watch_->isActive(); }

std::string PortDetail(const PortInfo& port)
{
    std::string detail = port.description;
    // For description "USB UART" and serial "X1" this gives "USB UART, serial X1"; with no
    // description it gives "serial X1".
    if (!port.serialNumber.empty())
        detail += (detail.empty() ? "" : ", ") + std::string("serial ") + port.serialNumber;
    return detail;
}

std::string PortToolTip(const PortInfo& port)
{
    std::string tip = port.path;
    for (const std::string* line : {&port.description, &port.manufacturer})
        if (!line->empty())
            tip += "\n" + *line;
    if (!port.serialNumber.empty())
        tip += "\nSerial number " + port.serialNumber;
    return tip;
}

} // namespace serial
