// The module type taken from an identification text.
#include "modid.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString id = QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size));
    QString type;
    ParseModId(id, type);
    return 0;
}
