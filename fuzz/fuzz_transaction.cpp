// The transaction reader's matching over a byte stream: the first byte splits the rest into
// an echo, an end marker and the characters that arrive. The answer, once complete, begins
// with the echo and ends with the end marker.
#include "answerscanner.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const qsizetype echoSize = qMin<qsizetype>(data[0] & 0x0F, bytes.size());
    const qsizetype endSize = qMin<qsizetype>(data[0] >> 4, bytes.size() - echoSize);
    const QString echo = QString::fromLatin1(bytes.left(echoSize));
    const QString endMarker = QString::fromLatin1(bytes.mid(echoSize, endSize));
    TAnswerScanner scanner(echo, endMarker);
    for (char ch : bytes.mid(echoSize + endSize))
        scanner.Take(ch);
    if (scanner.EndSeen() &&
        (!scanner.Answer().startsWith(echo) || !scanner.Answer().endsWith(endMarker, Qt::CaseInsensitive)))
        std::abort();
    return 0;
}
