#pragma once

#include <QString>

// The program file's version data. The build compiles them in (the project version and the
// product's names); the file's type name comes from the desktop's MIME database.
struct TFileVersionInfo {
    QString FileType; // at most 80 characters
    QString CompanyName;
    QString FileDescription;
    QString FileVersion;
    QString InternalName;
    QString LegalCopyRight;
    QString LegalTradeMarks;
    QString OriginalFileName;
    QString ProductName;
    QString ProductVersion;
    QString Comments;
    QString SpecialBuild;
    QString PrivateBuild;
    QString FileKind;
    bool Debug = false;
    bool PreRelease = false;
    bool SpecialBuildFlag = false;
    bool PrivateBuildFlag = false;
    bool Patched = false;
    bool InfoInferred = false;

    // The data of this build for the program file at FilePath.
    static TFileVersionInfo FromBuild(const QString &FilePath);
};
