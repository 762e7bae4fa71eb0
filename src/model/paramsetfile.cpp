/*
 * Opens a .ksv or .par file for a comparison and hands out parameter sets from it. Open checks the
 * kind by extension and reads either the module identifications of a .ksv or the identification
 * and value block of a .par; Load then builds a TParamSet for one module index, so Open must come
 * first. Every failure stores its message through Fail and returns false.
 */
#include "paramsetfile.h"

#include "modcommandlist.h"
#include "modprocessdata.h"
#include "modremotectrlcommandlist.h"
#include "modstatusinfodata.h"
#include "osksvcmddom.h"
#include "parafile.h"

#include <QFileInfo>

TParamSetFile::TKind TParamSetFile::KindOf(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("ksv") ? fkKsv : suffix == QLatin1String("par") ? fkPar : fkOther;
}

bool TParamSetFile::Fail(const QString &error)
{
    FError = error;
    return false;
}

bool TParamSetFile::Open(const QString &path)
{
    FPath = path;
    FKind = KindOf(path);
    // Each Open starts from empty lists, so after a failed Open any Load reports that the file
    // holds 0 modules.
    FIds.clear();
    FParaLines.clear();
    FError.clear();
    if (FKind == fkOther)
        return Fail(path + QStringLiteral(" is neither a .ksv nor a .par file"));
    if (!QFileInfo(path).isFile())
        return Fail(QStringLiteral("cannot read ") + path);
    if (FKind == fkKsv) {
        TosKSVCmdDOM dom;
        if (!dom.GetModuleIds(path, FIds))
            return Fail(path + QStringLiteral(" is not a usable command-list file"));
        return true;
    }
    TParaFile file;
    if (!file.Load(path))
        return Fail(path + QStringLiteral(" is not a usable parameter file"));
    // An old "#" block is raw module input, not values that could be compared.
    if (!file.HasParaBlock())
        return Fail(path + QStringLiteral(" holds no block of values between \"##\" lines"));
    // A .par gives exactly one identification, so only index 0 loads it.
    FIds << file.IdText();
    FParaLines = file.ParaBlock();
    return true;
}

int TParamSetFile::IndexOfModule(const QString &id) const
{
    for (int i = 0; i < FIds.size(); ++i)
        if (FIds[i].compare(id, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool TParamSetFile::Load(int index, const TParamSet *reference, TParamSet &set)
{
    // The message numbers modules from 1: index 3 of a two-module file reads "holds 2 modules;
    // there is no module 4".
    if (index < 0 || index >= FIds.size())
        return Fail(QStringLiteral("%1 holds %2 modules; there is no module %3")
                        .arg(FPath)
                        .arg(FIds.size())
                        .arg(index + 1));
    if (FKind == fkKsv)
        return LoadKsvModule(FIds[index], set);
    set = TParamSet::FromParaLines(FParaLines, reference);
    return true;
}

bool TParamSetFile::LoadKsvModule(const QString &id, TParamSet &set)
{
    TModCommandList cmds;
    TModProcessData processData;
    TModStatusInfoData statusInfo;
    TModRemoteCtrlCommandList remoteCmds;
    TosKSVCmdDOM dom;
    // Only the command list feeds the set; the other three lists are local and are dropped on
    // return, leaving any lists outside this object untouched.
    dom.CmdList = &cmds;
    dom.ProcessData = &processData;
    dom.StatusInfo = &statusInfo;
    dom.RemoteCtrlCmds = &remoteCmds;
    const bool loaded = dom.LoadModule(FPath, id);
    if (!loaded)
        return Fail(FPath + QStringLiteral(" holds no complete description of the module ") + id);
    set = TParamSet::FromCommands(cmds);
    return true;
}
