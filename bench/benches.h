#pragma once

// The benchmarks of ksvbench; each prints its figures on standard output.
void IdentifyBench();
void MonitorPassBench();
void ScopePassBench();
void MonitorCpuBench();
// The Monitor page's window while it polls: event-loop stalls and CPU.
void MonitorPageBench();
void FirmwareBench();
void ScopeFrameBench();
void ScopePathBench();
// The module behind ser2net over RFC 2217 beside the same module on a local line.
void NetPortBench();
// A .par file into the module at 9600 bit/s: the main window's import against ksvctl restore.
void ImportBench();
