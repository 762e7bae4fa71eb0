/*
 * Writes a trace file under one mutex so that lines from several threads never interleave.
 * Transaction and Event format their text and hand it to WriteLine, which adds the local time,
 * writes the line and flushes it. Until Open succeeds, every line is silently dropped.
 */
#include "protocoltrace.h"

#include <QDateTime>

bool TProtocolTrace::Open(const QString &Path, QString &Error)
{
    std::lock_guard lock(FLock);
    FFile.setFileName(Path);
    if (FFile.open(QIODevice::WriteOnly | QIODevice::Append))
        return true;
    Error = FFile.errorString();
    return false;
}

QString TProtocolTrace::Escape(const QByteArray &Bytes)
{
    QString text;
    text.reserve(Bytes.size());
    for (char ch : Bytes) {
        const auto c = uchar(ch);
        if (c == '\r')
            text += QLatin1String("\\r");
        else if (c == '\n')
            text += QLatin1String("\\n");
        else if (c == '\t')
            text += QLatin1String("\\t");
        else if (c == '\\')
            text += QLatin1String("\\\\");
        else if (c >= 0x20 && c < 0x7F)
            text += QLatin1Char(char(c));
        else
            text += QStringLiteral("\\x%1").arg(c, 2, 16, QLatin1Char('0'));
    }
    return text;
}

void TProtocolTrace::Transaction(int Rate, const QString &Mode, const QByteArray &Sent, const QByteArray &Received,
                                 bool Ok, qint64 ElapsedUs)
{
    // Example: rate 9600, mode "half", sent "ID\r", nothing received, failed after 250400 µs
    // gives: 9600 half sent "ID\r" received "" failed 250.4 ms.
    WriteLine(QStringLiteral("%1 %2 sent \"%3\" received \"%4\" %5 %6 ms")
                  .arg(Rate)
                  .arg(Mode, Escape(Sent), Escape(Received), Ok ? QStringLiteral("ok") : QStringLiteral("failed"))
                  .arg(double(ElapsedUs) / 1000.0, 0, 'f', 1));
}

void TProtocolTrace::Event(const QString &Text)
{
    WriteLine(Text);
}

void TProtocolTrace::WriteLine(const QString &Text)
{
    // The line is built before the lock is taken, so formatting never delays other writers.
    // toLatin1 replaces characters outside Latin-1 with '?'.
    const QByteArray line = QDateTime::currentDateTime().toString(Qt::ISODateWithMs).toLatin1() + ' ' +
                            Text.toLatin1() + '\n';
    std::lock_guard lock(FLock);
    if (!FFile.isOpen())
        return;
    FFile.write(line);
    FFile.flush();
}
