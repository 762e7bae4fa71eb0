#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>

// A ser2net serial device server on 127.0.0.1 for one serial device: an RFC 2217 accepter and
// a raw TCP accepter (at RawRate) on free ports, from a generated configuration; stopped (or
// killed) with the object.
class Ser2NetServer {
public:
    Ser2NetServer() = default;
    ~Ser2NetServer();

    // Starts the server for Device and waits until it accepts connections; false with the
    // reason in Error().
    bool Start(const QString &Device, int RawRate = 9600);
    // Whether the RFC 2217 accepter waits about two characters' time for more before it sends
    // (ser2net's default, on) or sends each piece at once.
    void SetCharDelay(bool On) { FCharDelay = On; }
    // Kills it at once, as a crash or a pulled network cable would.
    void Kill();

    QString Rfc2217Url() const { return QStringLiteral("rfc2217://127.0.0.1:%1").arg(FRfc2217Port); }
    QString RawUrl() const { return QStringLiteral("socket://127.0.0.1:%1").arg(FRawPort); }
    QString Error() const { return FError; }
    static QString Executable();

private:
    static bool Listens(uint16_t Port);

    QTemporaryDir FDir;
    QProcess FProcess;
    uint16_t FRfc2217Port = 0;
    uint16_t FRawPort = 0;
    QString FError;
    bool FCharDelay = true;
};
