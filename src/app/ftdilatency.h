#pragma once

#include <QString>

class QWidget;

// The latency timer (ms) of the USB-serial adapter behind a port, as its driver publishes it
// under <SysfsRoot>/bus/usb-serial/devices/<tty>/latency_timer; -1 when there is none (no such
// adapter, or a port of another kind).
int FtdiLatencyMs(const QString &PortName, const QString &SysfsRoot = QStringLiteral("/sys"));

// Warns when the adapter behind PortName waits more than 2 ms before passing on what it
// received: monitor and scope answers would come too late. Never prevents the connection.
void CheckFtdiLatency(const QString &PortName, const QString &SysfsRoot = QStringLiteral("/sys"),
                      QWidget *Parent = nullptr);
