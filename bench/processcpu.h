#pragma once

#include <QtGlobal>

// Process time (user and system, all threads) of this process, in ms.
double CpuMs();
// Process time of another process from /proc, in ms; negative when unknown.
double CpuMsOf(qint64 pid);
