// The payload cut out of an answer, for every echo length the engine uses and some beyond.
#include "ksvcommtypes.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int echoLength = int(data[0]) - 8; // also negative ones
    const QString answer = QString::fromLatin1(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    (void)AnswerBody(answer, echoLength).size();
    return 0;
}
