#pragma once

#include <QtGlobal>

// Process time of this process (all threads), in ms.
double CpuMs();
// Process time of another process from /proc, in ms; negative when unknown.
double CpuMsOf(qint64 pid);
