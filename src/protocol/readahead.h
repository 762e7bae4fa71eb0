#pragma once

#include <QByteArray>

#include <mutex>

// Bytes taken from the line in one read but not handed to a reader yet; every read of the port
// is served from here first. Guarded: the receive notification asks for the size on the port's
// own thread while a transaction may be reading on another.
class TReadAhead {
public:
    void Append(const char *Data, int Count);
    // Moves up to Count bytes, oldest first, into Buffer; returns how many.
    int Take(char *Buffer, int Count);
    int Size() const;
    void Clear();

private:
    mutable std::mutex FLock;
    QByteArray FData;
    int FAt = 0; // the first byte not taken yet
};
