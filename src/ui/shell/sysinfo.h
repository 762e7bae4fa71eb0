#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// What the About box tells about the computer, read once at creation: the distribution's name
// (/etc/os-release), the kernel (uname), the processor (/proc/cpuinfo) and the memory
// (/proc/meminfo). A value that cannot be read stays empty (0 for the memory).
class TSysInfo {
public:
    // Root is the folder the system files are read under ("/" normally; a fake tree in tests).
    explicit TSysInfo(const QString &Root = QStringLiteral("/"));

    QString WinProduktName() const { return FProductName; }   // PRETTY_NAME
    QString WinVersioNo() const { return FVersionNo; }         // VERSION_ID
    QString WinServReleaseNo() const { return FServRelease; }  // machine architecture
    QString WinCurrBuildNo() const { return FBuildNo; }        // kernel release
    QString WinRegisteredOwner() const { return {}; }
    QString WinRegisteredOrga() const { return {}; }
    QString CentralProcessorName() const { return FProcessorName; }
    QString ComputerName() const { return {}; }
    QString UserName() const { return {}; }
    // Bytes; 64 bits wide, since today's machines have more than 4 GiB.
    uint64_t TotalPhysMem() const { return FTotalPhysMem; }
    uint64_t AvailPhysMem() const { return FAvailPhysMem; }

    QStringList SerialCommPorts() const { return FSerialCommPorts; }
    // The serial ports the system lists, by name.
    void RefreshSerialPorts();

private:
    void ReadOsRelease(const QString &Path);
    void ReadCpuInfo(const QString &Path);
    void ReadMemInfo(const QString &Path);
    void ReadKernel();

    QString FProductName;
    QString FVersionNo;
    QString FServRelease;
    QString FBuildNo;
    QString FProcessorName;
    uint64_t FTotalPhysMem = 0;
    uint64_t FAvailPhysMem = 0;
    QStringList FSerialCommPorts;
};
