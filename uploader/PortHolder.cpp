/*
 * Names the other process that has a device open. The path is resolved to its real device, then
 * each numeric /proc entry's fd links are compared with it, and the first match is given as its
 * pid, plus its comm name when that file can be read. On builds other than Linux the answer is
 * always empty.
 */
#include "PortHolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace uploader {

std::string ProcessHoldingDevice(const std::string& devicePath)
{
#ifdef __linux__
    // A link (the simulator's, a udev name) leads to the device the descriptors name.
    const QString device = QFileInfo(QString::fromStdString(devicePath)).canonicalFilePath();
    if (device.isEmpty())
        return {};
    // This process's own pid is skipped, so its own descriptors on the port are never the answer.
    const QString self = QString::number(getpid());
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        bool numeric = false;
        pid.toInt(&numeric);
        if (!numeric || pid == self)
            continue;
        const QDir fds(QStringLiteral("/proc/") + pid + QStringLiteral("/fd"));
        for (const QFileInfo& fd : fds.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            // A process whose fd directory cannot be read lists no entries here, so it is passed
            // over and the result may stay empty.
            if (fd.symLinkTarget() != device)
                continue;
            QFile comm(QStringLiteral("/proc/") + pid + QStringLiteral("/comm"));
            const QString name = comm.open(QIODevice::ReadOnly) ? QString::fromUtf8(comm.readAll()).trimmed() : QString();
            return "pid " + pid.toStdString() + (name.isEmpty() ? "" : " (" + name.toStdString() + ")");
        }
    }
#else
    (void)devicePath;
#endif
    return {};
}

} // namespace uploader
