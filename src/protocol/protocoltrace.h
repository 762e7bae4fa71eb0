#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <mutex>

// A text file of everything said on the line, for the module's maker when something goes wrong
// on site. Appends one line per transaction (time, rate, duplex mode, bytes sent and received,
// result, duration) and one per event (port opened or closed, rate changed). Each line is
// written out at once, so the file survives a crash. Callable from any thread.
class TProtocolTrace {
public:
    // Opens the file for appending; false with the system's reason in Error.
    bool Open(const QString &Path, QString &Error);

    void Transaction(int Rate, const QString &Mode, const QByteArray &Sent, const QByteArray &Received,
                     bool Ok, qint64 ElapsedUs);
    void Event(const QString &Text);

    // Printable ASCII as it is; CR, LF and TAB as \r, \n and \t; a backslash doubled; every
    // other byte as \xNN.
    static QString Escape(const QByteArray &Bytes);

private:
    void WriteLine(const QString &Text);

    std::mutex FLock;
    QFile FFile;
};
