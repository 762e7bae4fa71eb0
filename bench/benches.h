#pragma once

// The benchmarks of ksvbench; each prints its figures on standard output.
void IdentifyBench();
void MonitorPassBench();
void ScopePassBench();
void MonitorCpuBench();
void FirmwareBench();
void ScopeFrameBench();
void ScopePathBench();
