// A settings file edited by hand: reads of every kind, and a write that keeps the other lines.
#include "fuzzfile.h"
#include "osinifile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = FuzzFile(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)),
                                  QStringLiteral("fuzz.ini"));
    TosIniFile ini(path);
    ini.ReadString(QStringLiteral("Interface"), QStringLiteral("Port"), QString());
    ini.ReadInteger(QStringLiteral("Scope"), QStringLiteral("Color1"), 0);
    ini.ReadBool(QStringLiteral("Monitor"), QStringLiteral("Visible"), false);
    ini.WriteString(QStringLiteral("Interface"), QStringLiteral("Port"), QStringLiteral("/dev/ttyUSB0"));
    ini.Value(QStringLiteral("Interface"), QStringLiteral("Port"));
    return 0;
}
