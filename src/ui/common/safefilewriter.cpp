#include "safefilewriter.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Unbuffered, so a disk that takes only part of the data shows at once: the next write then
// fails with the reason.
bool WriteAll(QFileDevice &File, const QByteArray &Data, QString &Error)
{
    for (qint64 done = 0; done < Data.size();) {
        const qint64 written = File.write(Data.constData() + done, Data.size() - done);
        if (written <= 0) {
            Error = File.errorString();
            return false;
        }
        done += written;
    }
    return true;
}

// A device cannot be replaced by a renamed temporary file: it takes the bytes itself.
bool WriteInPlace(const QString &Path, const QByteArray &Data, QString &Error)
{
    QFile file(Path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        Error = file.errorString();
        return false;
    }
    return WriteAll(file, Data, Error);
}

} // namespace

bool TSafeFileWriter::Write(const QString &Path, const QByteArray &Data, QString &Error)
{
    const QFileInfo target(Path);
    if (target.exists() && !target.isFile() && !target.isDir())
        return WriteInPlace(Path, Data, Error);
    QSaveFile file(Path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        Error = file.errorString();
        return false;
    }
    if (!WriteAll(file, Data, Error))
        return false; // the temporary file goes, the old file stays
    if (!file.commit()) {
        Error = file.errorString();
        return false;
    }
    return true;
}
