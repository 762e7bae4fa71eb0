#include "readahead.h"

#include <algorithm>
#include <cstring>

void TReadAhead::Append(const char *Data, int Count)
{
    if (Count <= 0)
        return;
    std::lock_guard lock(FLock);
    FData.append(Data, Count);
}

// Taking one byte at a time is the common case: the taken bytes are only dropped once all are.
int TReadAhead::Take(char *Buffer, int Count)
{
    std::lock_guard lock(FLock);
    const int n = std::min(Count, int(FData.size()) - FAt);
    if (n <= 0)
        return 0;
    std::memcpy(Buffer, FData.constData() + FAt, size_t(n));
    FAt += n;
    if (FAt == FData.size()) {
        FData.resize(0);
        FAt = 0;
    }
    return n;
}

int TReadAhead::Size() const
{
    std::lock_guard lock(FLock);
    return int(FData.size()) - FAt;
}

void TReadAhead::Clear()
{
    std::lock_guard lock(FLock);
    FData.resize(0);
    FAt = 0;
}
