#include "readoutextension.h"

#include "modid.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

constexpr qint64 MaxFileSize = 4 * 1024 * 1024; // a description is a few kilobytes

QStringList &OverrideDirs()
{
    static QStringList dirs;
    return dirs;
}

QString ProgramDir()
{
    const QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return QDir::toNativeSeparators(dir + QLatin1Char('/'));
}

} // namespace

// The installed data folder is found from the program's own place (<prefix>/bin/..), so an
// installed tree works wherever it was installed to.
QStringList ReadoutExtensionDirs()
{
    if (!OverrideDirs().isEmpty())
        return OverrideDirs();
    const QString dataDir = QDir::cleanPath(ProgramDir() + QStringLiteral("../share/ksv500"));
    return {ProgramDir(), QDir::toNativeSeparators(dataDir + QLatin1Char('/'))};
}

void SetReadoutExtensionDirs(const QStringList &dirs)
{
    OverrideDirs() = dirs;
}

TReadoutExtension LoadReadoutExtension(const QString &ModId)
{
    TReadoutExtension ext;
    const QStringList dirs = ReadoutExtensionDirs();
    ext.Dir = dirs.value(0);
    QString type;
    if (!ParseModId(ModId, type))
        return ext;
    ext.FileName = type + QStringLiteral(".rdd");
    for (const QString &dir : dirs) {
        QFile file(QDir(dir).filePath(ext.FileName));
        if (!file.exists() || file.size() > MaxFileSize || !file.open(QIODevice::ReadOnly))
            continue;
        static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
        ext.Lines = QString::fromLatin1(file.readAll()).split(lineEnd, Qt::SkipEmptyParts);
        ext.Found = true;
        break;
    }
    return ext;
}
