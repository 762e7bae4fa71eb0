// The diff command of TKsvCtl: the module against a parameter file, or two files against each
// other.
#include "ksvctl.h"

#include "ctljson.h"
#include "ksvmodcommprot.h"
#include "modcommandlist.h"
#include "paramset.h"
#include "paramsetcompare.h"
#include "paramsetfile.h"

#include <array>

namespace {

QString NumberedModules(const QStringList &ids)
{
    QStringList numbered;
    for (int i = 0; i < ids.size(); ++i)
        numbered << QStringLiteral("%1 = %2").arg(i + 1).arg(ids[i]);
    return numbered.join(QStringLiteral(", "));
}

bool IsKsv(const TParamSetFile &file)
{
    return file.Kind() == TParamSetFile::fkKsv;
}

} // namespace

// Every path's suffix is checked before any file is opened, so a bad name is a usage error (exit
// 2) even when an earlier file would have failed to open. One path compares the live module with
// that file; two paths compare the files with each other.
int TKsvCtl::RunDiff()
{
    const QStringList &paths = FOptions.Args;
    std::array<TParamSetFile, 2> files;
    bool anyKsv = false;
    for (int i = 0; i < paths.size(); ++i) {
        if (TParamSetFile::KindOf(paths[i]) == TParamSetFile::fkOther)
            return UsageFail("the file " + paths[i] + " must end in .ksv or .par");
        anyKsv = anyKsv || TParamSetFile::KindOf(paths[i]) == TParamSetFile::fkKsv;
    }
    // --module picks a module inside a .ksv, so giving it without any .ksv is refused here, before
    // any file is opened.
    if (FOptions.Module > 0 && !anyKsv)
        return UsageFail("--module applies to .ksv files only");
    for (int i = 0; i < paths.size(); ++i)
        if (!files[i].Open(paths[i]))
            return Fail(ecFile, files[i].Error());

    if (paths.size() == 1) {
        // A module that cannot be read becomes ecDiffNoModule (4), so that ecModule (1) keeps
        // meaning only "the module and the file differ". Other failure codes pass through
        // unchanged.
        if (!Identify())
            return FFailCode == ecModule ? int(ecDiffNoModule) : FFailCode;
        // The module's set is handed to Load, so that a .par file can take the kinds of its values
        // from it.
        const TParamSet module = TParamSet::FromCommands(*FEngine->CmdList());
        const int index = PickDiffModule(files[0], FEngine->ModId(), true);
        TParamSet file;
        if (index < 0)
            return FFailCode;
        if (!files[0].Load(index, &module, file))
            return Fail(ecFile, files[0].Error());
        return PrintDiff(module, file, QStringLiteral("the module"), QStringLiteral("the file"));
    }

    // A .ksv is read first: a .par takes the kinds of its values from the other set, and the
    // module of a second .ksv is the one the first file holds.
    std::array<TParamSet, 2> sets;
    // The primary file is the first one unless only the second is a .ksv. For example, "a.par
    // b.ksv" gives primary 1 and other 0, while "a.ksv b.par" and "a.par b.par" give primary 0.
    const int primary = IsKsv(files[0]) || !IsKsv(files[1]) ? 0 : 1;
    const int other = 1 - primary;
    // A .ksv after a .par: its module is the one the .par was saved from, if it holds it.
    const QString parId = primary == 1 ? files[0].ModuleIds().value(0) : QString();
    const int primaryIndex = PickDiffModule(files[primary], parId, true);
    if (primaryIndex < 0)
        return FFailCode;
    if (!files[primary].Load(primaryIndex, nullptr, sets[primary]))
        return Fail(ecFile, files[primary].Error());
    const QString primaryId = files[primary].ModuleIds().value(primaryIndex);
    // takesOption is false here, so --module only ever chooses the primary file's module. The
    // other file is matched by the primary's module id, or by being its only module.
    const int otherIndex = PickDiffModule(files[other], primaryId, false);
    if (otherIndex < 0)
        return FFailCode;
    // Two .par files are loaded on their own. In every other pairing the second file loaded takes
    // the primary set as its reference.
    const bool bothPar = !IsKsv(files[0]) && !IsKsv(files[1]);
    if (!files[other].Load(otherIndex, bothPar ? nullptr : &sets[primary], sets[other]))
        return Fail(ecFile, files[other].Error());
    // The sets are printed in command-line order, whichever of them was loaded first.
    return PrintDiff(sets[0], sets[1], paths[0], paths[1]);
}

// A .par always gives 0. For a .ksv, a --module number is used first, where it is allowed and
// greater than 0. Next comes the entry whose id matches matchId, then the only entry of a
// single-module file. Anything else fails, and the message lists every choice.
int TKsvCtl::PickDiffModule(const TParamSetFile &file, const QString &matchId, bool takesOption)
{
    if (!IsKsv(file))
        return 0;
    const QStringList &ids = file.ModuleIds();
    if (takesOption && FOptions.Module > 0) {
        if (FOptions.Module <= ids.size())
            return FOptions.Module - 1;
        Fail(ecFile, QStringLiteral("%1 holds %2 modules; there is no module %3")
                         .arg(file.Path())
                         .arg(ids.size())
                         .arg(FOptions.Module));
        return -1;
    }
    int index = matchId.isEmpty() ? -1 : file.IndexOfModule(matchId);
    if (index < 0 && ids.size() == 1)
        index = 0;
    if (index >= 0)
        return index;
    // An empty matchId means nothing could be matched, so the message blames the number of modules
    // rather than a missing id.
    const QString which = matchId.isEmpty() ? QStringLiteral(" holds several modules")
                                            : " holds no data of the module " + matchId;
    Fail(ecFile, file.Path() + which + "; choose one with --module N (" + NumberedModules(ids) + ")");
    return -1;
}

int TKsvCtl::PrintDiff(const TParamSet &first, const TParamSet &second, const QString &firstSide,
                       const QString &secondSide)
{
    const TParamSetCompare result(first, second);
    if (FOptions.Json) {
        QJsonObject document = TCtlJson::Diff(result, first, second, firstSide, secondSide);
        // The module's identity is added only when RunDiff passed the literal "the module" as the
        // first side, which happens on the one-path form.
        if (firstSide == QLatin1String("the module"))
            document.insert("module", TCtlJson::Module(*FEngine, false));
        PrintJson(document);
        return result.Equal() ? ecOk : ecModule;
    }
    // In text mode the differing lines go to standard output and the summary goes to standard
    // error. Standard output is flushed first, so the two streams appear in order on a shared
    // terminal. Both modes exit 0 when the sets are equal and 1 when they differ.
    for (const QString &line : result.Lines())
        Out() << line << '\n';
    FOut.flush();
    FErr << result.Summary(firstSide, secondSide) << '\n';
    FErr.flush();
    return result.Equal() ? ecOk : ecModule;
}
