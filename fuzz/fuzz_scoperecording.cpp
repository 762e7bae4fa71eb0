// A scope trace read back for review: a recording file or a trace export, whole.
#include "scoperecordingfile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TScopeRecordingFile file;
    if (!file.Parse(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))))
        return 0;
    // What the scope reads from a trace that was accepted.
    double last = -1;
    for (const TRecordedChannel &channel : file.Channels())
        for (const TRecordedSample &sample : channel.Samples) {
            if (sample.TimeMs < 0 || channel.Number < 1 || channel.Number > 4)
                __builtin_trap();
            last = std::max(last, sample.TimeMs);
        }
    if (last > file.DurationMs() + 1e-6)
        __builtin_trap();
    return 0;
}
