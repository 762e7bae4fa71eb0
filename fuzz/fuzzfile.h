#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <unistd.h>

// The input as a file, for the readers that take a path. One file per process, rewritten for
// every input (in the memory file system when there is one).
inline QString FuzzFile(const QByteArray &bytes, const QString &name)
{
    static const QString dir = [] {
        const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        const QString path = QStringLiteral("%1/ksvfuzz-%2").arg(base).arg(getpid());
        QDir().mkpath(path);
        return path;
    }();
    const QString path = dir + QLatin1Char('/') + name;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    return path;
}
