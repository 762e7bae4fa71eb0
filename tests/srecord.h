#pragma once

#include <QByteArray>
#include <QtGlobal>

// One Motorola S-record of the given type with its byte count and checksum, the address in
// AddressBytes bytes (2 for S0/S1/S9), in upper-case hex without a line end.
inline QByteArray SRecord(char Type, quint32 Address, int AddressBytes, const QByteArray &Data)
{
    QByteArray bytes;
    bytes += char(AddressBytes + Data.size() + 1);
    for (int i = AddressBytes - 1; i >= 0; --i)
        bytes += char((Address >> (8 * i)) & 0xFF);
    bytes += Data;
    unsigned sum = 0;
    for (char b : bytes)
        sum += uchar(b);
    bytes += char(~sum & 0xFF);
    return QByteArray("S") + Type + bytes.toHex().toUpper();
}
