#include "readoutextension.h"

#include "modid.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// The module type comes from the module (or whatever answers on the line): it names a file in
// the program's folder only, never one elsewhere or a hidden one.
bool SafeFileName(const QString &type)
{
    return !type.isEmpty() && !type.startsWith(QLatin1Char('.')) && !type.contains(QLatin1Char('/')) &&
           !type.contains(QLatin1Char('\\')) && !type.contains(QChar(0));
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
    if (!ParseModId(ModId, type) || !SafeFileName(type))
        return ext;
    ext.FileName = type + QStringLiteral(".rdd");
    for (const QString &dir : dirs) {
        const QString path = QDir(dir).filePath(ext.FileName);
        if (!QFileInfo(path).isFile())
            continue;
        QFile file(path);
        if (file.size() > MaxFileSize || !file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.read(MaxFileSize + 1);
        if (bytes.size() > MaxFileSize)
            continue;
        static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
        ext.Lines = QString::fromLatin1(bytes).split(lineEnd, Qt::SkipEmptyParts);
        ext.Found = true;
        break;
    }
    return ext;
}
