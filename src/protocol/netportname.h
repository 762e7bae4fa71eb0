#pragma once

#include <QString>

#include <cstdint>

// A port name that reaches the module's serial line over the network instead of a local
// device: "rfc2217://HOST:PORT" (a serial device server with the Telnet COM-PORT option, which
// carries rate changes) or "socket://HOST:PORT" (raw bytes at a rate fixed on the server).
// Any other name is a local device path.
class TNetPortName {
public:
    enum TKind { pkLocal, pkRfc2217, pkRawTcp };

    static TNetPortName Parse(const QString &Name);
    static bool IsNetwork(const QString &Name) { return Parse(Name).Kind() != pkLocal; }

    TKind Kind() const { return FKind; }
    bool Valid() const { return FError.isEmpty(); }
    // Why a network name cannot be used (empty when it can).
    QString Error() const { return FError; }
    QString Host() const { return FHost; }
    uint16_t Port() const { return FPort; }
    // "HOST:PORT", what the status bar shows.
    QString HostAndPort() const;

private:
    TKind FKind = pkLocal;
    QString FHost;
    uint16_t FPort = 0;
    QString FError;
};
