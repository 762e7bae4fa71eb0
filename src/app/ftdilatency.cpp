#include "ftdilatency.h"

#include "advmessagedlg.h"

#include <QFile>
#include <QFileInfo>

namespace {

constexpr int LatencyLimitMs = 2;

// The kernel's name of the tty behind a path, through symbolic links such as /dev/serial/by-id.
QString TtyName(const QString &PortName)
{
    const QFileInfo port(PortName);
    const QString target = port.canonicalFilePath();
    return QFileInfo(target.isEmpty() ? PortName : target).fileName();
}

} // namespace

int FtdiLatencyMs(const QString &PortName, const QString &SysfsRoot)
{
    const QString tty = TtyName(PortName);
    if (tty.isEmpty())
        return -1;
    QFile file(SysfsRoot + QStringLiteral("/bus/usb-serial/devices/") + tty + QStringLiteral("/latency_timer"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const int latency = QString::fromLatin1(file.read(32)).trimmed().toInt(&ok);
    return ok ? latency : -1;
}

void CheckFtdiLatency(const QString &PortName, const QString &SysfsRoot, QWidget *Parent)
{
    if (FtdiLatencyMs(PortName, SysfsRoot) <= LatencyLimitMs)
        return;
    // How to set it by hand on this system: the driver's own file, writable by root.
    AdvMessageDlg(QStringLiteral("Please change the \"Latency Timer\" to 2 ms (for ") + PortName +
                      QStringLiteral(": echo 1 | sudo tee /sys/bus/usb-serial/devices/") + TtyName(PortName) +
                      QStringLiteral("/latency_timer) for correct MONITOR/OSCILLOSCOPE function!"),
                  mkInformation, mbOK, Parent);
}
