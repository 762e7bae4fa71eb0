#pragma once

#include "paramset.h"

#include <QString>
#include <QStringList>

// A parameter set read from a file for a comparison: one module of a .ksv file or the value
// block of a .par file. It reads into lists of its own, so the lists of an identified module
// stay as they are.
class TParamSetFile {
public:
    enum TKind { fkOther, fkKsv, fkPar };
    // By the file name's extension, in any letter case.
    static TKind KindOf(const QString &path);

    // Reads the file's modules (.ksv) or lines (.par). False, with Error(), when the file
    // cannot be used.
    bool Open(const QString &path);
    TKind Kind() const { return FKind; }
    QString Path() const { return FPath; }
    // The identifications of a .ksv's modules; for a .par the one of its first line.
    const QStringList &ModuleIds() const { return FIds; }
    // The module whose identification is id (letter case aside), -1 if none.
    int IndexOfModule(const QString &id) const;

    // The values of module index of a .ksv, or of a .par's value block, whose kinds the
    // reference set supplies where it knows the names. False, with Error(), when there is no
    // such module or no block of values.
    bool Load(int index, const TParamSet *reference, TParamSet &set);
    QString Error() const { return FError; }

private:
    bool Fail(const QString &error);
    bool LoadKsvModule(const QString &id, TParamSet &set);

    TKind FKind = fkOther;
    QString FPath;
    QStringList FIds;
    QStringList FParaLines;
    QString FError;
};
