// An RTF document (a terminal log or help text opened from disk) read into plain text.
#include "rtfreader.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QString text;
    QString error;
    TRtfReader::Read(bytes, text, error);
    TRtfReader::IsRtf(bytes);
    return 0;
}
