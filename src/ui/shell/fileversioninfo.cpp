/*
 * Fills the version data from constants compiled into the build. The version number comes from the
 * project's version macro, the file name from FilePath, and the type name from the MIME database,
 * cut to 80 characters.
 */
#include "fileversioninfo.h"

#include "ksvversion.h"

#include <QFileInfo>
#include <QMimeDatabase>

TFileVersionInfo TFileVersionInfo::FromBuild(const QString &FilePath)
{
    TFileVersionInfo info;
    info.FileType = QMimeDatabase().mimeTypeForFile(FilePath).comment().left(80);
    info.CompanyName = QStringLiteral("ZOLT");
    info.FileDescription = QStringLiteral("Commissioning and service of control modules");
    info.FileVersion = QStringLiteral(KSV500_VERSION);
    info.InternalName = QStringLiteral("ksv500");
    info.LegalCopyRight = QStringLiteral("Copyright (C) 2026 ZOLT");
    info.OriginalFileName = QFileInfo(FilePath).fileName();
    info.ProductName = QStringLiteral("KSV500");
    info.ProductVersion = QStringLiteral(KSV500_VERSION);
    info.FileKind = QStringLiteral("Application");
#ifndef NDEBUG
    // Debug is true only in builds compiled without NDEBUG.
    info.Debug = true;
#endif
    return info;
}
