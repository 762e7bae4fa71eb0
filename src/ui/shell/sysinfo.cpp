/*
 * Gathers facts about the machine once, at construction, by parsing text files found under Root,
 * asking uname, and listing the serial ports. A missing or unreadable file yields no lines, so the
 * matching fields keep their empty or zero defaults. uname ignores Root, so the kernel fields
 * always describe the running system. RefreshSerialPorts can be called again later to replace the
 * sorted port list.
 */
#include "sysinfo.h"

#include <QDir>
#include <QFile>
#include <QSerialPortInfo>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <sys/utsname.h>
#endif

namespace {

QStringList ReadLines(const QString &Path)
{
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // The file is decoded as UTF-8 and split on '\n'. A trailing newline leaves an empty last
    // line, which each reader skips because it contains no '=' or ':'.
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
}

// "KEY=value" with the value possibly in double or single quotes.
QString Unquote(QString Value)
{
    Value = Value.trimmed();
    // Quotes are stripped only when the same quote character opens and closes the value. For
    // example, "\"Some OS 1\"" becomes Some OS 1, while "'x\"" stays as it is.
    if (Value.size() >= 2 && (Value.front() == QLatin1Char('"') || Value.front() == QLatin1Char('\'')) &&
        Value.back() == Value.front())
        Value = Value.mid(1, Value.size() - 2);
    return Value;
}

// "MemTotal:       16318040 kB" -> bytes.
uint64_t KiloBytes(const QString &Rest)
{
    bool ok = false;
    // Worked example: " 16318040 kB" is trimmed to "16318040 kB", its first word 16318040 is
    // taken, and multiplying by 1024 gives 16709672960 bytes. A first word that is not a number
    // gives 0.
    const uint64_t kb = Rest.trimmed().section(QLatin1Char(' '), 0, 0).toULongLong(&ok);
    return ok ? kb * 1024 : 0;
}

} // namespace

TSysInfo::TSysInfo(const QString &Root)
{
    const QDir root(Root);
    ReadOsRelease(root.filePath(QStringLiteral("etc/os-release")));
    ReadCpuInfo(root.filePath(QStringLiteral("proc/cpuinfo")));
    ReadMemInfo(root.filePath(QStringLiteral("proc/meminfo")));
    ReadKernel();
    RefreshSerialPorts();
}

void TSysInfo::ReadOsRelease(const QString &Path)
{
    for (const QString &line : ReadLines(Path)) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Lines without '=' or with an empty key are skipped. If a key repeats, the later line
        // wins.
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        if (key == QLatin1String("PRETTY_NAME"))
            FProductName = Unquote(line.mid(eq + 1));
        else if (key == QLatin1String("VERSION_ID"))
            FVersionNo = Unquote(line.mid(eq + 1));
    }
}

void TSysInfo::ReadCpuInfo(const QString &Path)
{
    for (const QString &line : ReadLines(Path)) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        // Only the first "model name" line is used; the return stops the scan there.
        if (colon > 0 && line.left(colon).trimmed() == QLatin1String("model name")) {
            FProcessorName = line.mid(colon + 1).trimmed();
            return;
        }
    }
}

void TSysInfo::ReadMemInfo(const QString &Path)
{
    for (const QString &line : ReadLines(Path)) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon <= 0)
            continue;
        // Unlike the other readers, this key is not trimmed, so the name must start the line
        // exactly.
        const QString key = line.left(colon);
        if (key == QLatin1String("MemTotal"))
            FTotalPhysMem = KiloBytes(line.mid(colon + 1));
        else if (key == QLatin1String("MemAvailable"))
            FAvailPhysMem = KiloBytes(line.mid(colon + 1));
    }
}

void TSysInfo::ReadKernel()
{
#ifdef Q_OS_UNIX
    // The buffer is zeroed and read only when uname succeeds. On systems other than Unix, both
    // fields stay empty.
    utsname names{};
    if (uname(&names) == 0) {
        FBuildNo = QString::fromLocal8Bit(names.release);
        FServRelease = QString::fromLocal8Bit(names.machine);
    }
#endif
}

void TSysInfo::RefreshSerialPorts()
{
    FSerialCommPorts.clear();
    for (const QSerialPortInfo &port : QSerialPortInfo::availablePorts())
        FSerialCommPorts << port.systemLocation();
    // Sorting makes the list independent of the order in which the ports are enumerated.
    std::sort(FSerialCommPorts.begin(), FSerialCommPorts.end());
}
