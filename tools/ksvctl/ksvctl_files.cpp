// The file commands of TKsvCtl: backup, restore and offline data.
#include "ksvctl.h"

#include "ksvmodcommprot.h"
#include "osksvcmddom.h"

#include <QFileInfo>

namespace {

// The kind is chosen by the suffix alone, and the check ignores case.
enum TFileKind { fkOther, fkKsv, fkPar };

// These are the engine's download results that RestoreResult tells apart. Any other nonzero result
// is reported as an unusable file.
constexpr int DownloadDone = 0;
constexpr int DownloadNoCmdList = 2;
constexpr int DownloadNoModuleData = 3;
constexpr int DownloadPartial = 5;

// QFileInfo::suffix takes the text after the last dot, lowercased here. For example, "Mod.KSV"
// gives fkKsv, "a.b.par" gives fkPar, and "backup" gives fkOther.
TFileKind KindOf(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == "ksv" ? fkKsv : suffix == "par" ? fkPar : fkOther;
}

// The numbers start at 1 to match --module N. For example, {"X","Y"} gives "1 = X, 2 = Y".
QString NumberedIds(const QStringList &ids)
{
    QStringList numbered;
    for (int i = 0; i < ids.size(); ++i)
        numbered << QStringLiteral("%1 = %2").arg(i + 1).arg(ids[i]);
    return numbered.join(QStringLiteral(", "));
}

} // namespace

// The suffix check and the check for an existing .par both come before Identify. A rejected call
// therefore never talks to the module.
int TKsvCtl::RunBackup()
{
    const QString path = FOptions.Args[0];
    const TFileKind kind = KindOf(path);
    if (kind == fkOther)
        return UsageFail("the backup file " + path + " must end in .ksv or .par");
    // A .par file holds one module only, so replacing it needs the same consent as replacing
    // a module's entry in a .ksv file.
    if (kind == fkPar && QFileInfo::exists(path) && !FOptions.Force)
        return Fail(ecFile, path + " exists already; use --force to replace it");
    if (!Identify())
        return FFailCode;
    if (kind == fkPar) {
        if (!FEngine->SaveParaFile(path))
            return Fail(ecFile, "could not write " + path);
    } else if (!FEngine->SaveCmdListFile(path)) {
        // If the save failed after FOverwriteAsked was set and --force was not given, the failure
        // is reported as an existing entry of this module. Otherwise it is reported as a write
        // failure.
        if (FOverwriteAsked && !FOptions.Force)
            return Fail(ecFile, path + " holds data of the module " + FEngine->ModId() +
                                    " already; use --force to replace it");
        return Fail(ecFile, "could not write " + path + " (an existing file must be a command-list file)");
    }
    Out() << "Data saved in \"" << path << "\"\n";
    return ecOk;
}

// The option checks run in order from suffix to --ignore-id to --module to file presence. The
// module is identified only after all of them pass.
int TKsvCtl::RunRestore()
{
    const QString path = FOptions.Args[0];
    const TFileKind kind = KindOf(path);
    if (kind == fkOther)
        return UsageFail("the file " + path + " must end in .ksv or .par");
    if (kind == fkKsv && FOptions.IgnoreId)
        return UsageFail("--ignore-id applies to .par files only");
    if (kind == fkPar && FOptions.Module > 0)
        return UsageFail("--module applies to .ksv files only");
    // isFile is false for a missing path and for a directory, and both count as file errors.
    if (!QFileInfo(path).isFile())
        return Fail(ecFile, "cannot read " + path);
    if (!Identify())
        return FFailCode;
    // The second run settles values whose limits or visibility depend on others.
    int code = DownloadDone;
    // The download runs at most twice. A second run follows only if the first was complete, or was
    // partial while the link still answers. For example, Done leads to a second run; Partial with
    // the link lost, or any other result, stops after one. The last run's code is the one judged.
    for (int run = 0; run < 2 && (code == DownloadDone || (code == DownloadPartial && !FEngine->LinkLost())); ++run)
        code = kind == fkKsv ? FEngine->DownloadCmdListFile(path) : FEngine->DownloadParaFile(path, FOptions.IgnoreId);
    return RestoreResult(code, kind == fkKsv, path);
}

// Each download code is turned into one reported failure or the success line. Only unknown command
// names can add several error lines.
int TKsvCtl::RestoreResult(int code, bool ksvFile, const QString &path)
{
    if (code == DownloadNoCmdList)
        return Fail(ecModule, "no module is identified on " + Where());
    if (code == DownloadNoModuleData && ksvFile) {
        // FOptions.Module is 0 when no number was given, so this fires only for an explicit number
        // larger than the count the .ksv offered.
        if (FOptions.Module > FFileModuleIds.size())
            return Fail(ecFile, QStringLiteral("%1 holds %2 modules; there is no module %3")
                                    .arg(path)
                                    .arg(FFileModuleIds.size())
                                    .arg(FOptions.Module));
        if (!FFileModuleIds.isEmpty() && FOptions.Module == 0)
            return Fail(ecFile, path + " holds no data of the module " + FEngine->ModId() +
                                    "; choose one with --module N (" + NumberedIds(FFileModuleIds) + ")");
        return Fail(ecFile, path + " holds no data of the module " + FEngine->ModId());
    }
    // For a .par, missing module data means the file names another module type. --ignore-id is the
    // way out.
    if (code == DownloadNoModuleData)
        return Fail(ecFile, path + " was saved from another module type than " + FEngine->ModId() +
                                "; use --ignore-id to load it anyway");
    if (code == DownloadPartial)
        return NotWrittenResult(path);
    if (code != DownloadDone)
        return Fail(ecFile, path + " is not a usable parameter file, or the module did not take its block");
    // Each unknown command name gets its own error line, and Fail's return value is dropped inside
    // the loop. The function returns ecFile once, after all of them.
    for (const QString &name : FUnknownNames)
        Fail(ecFile, "the module on " + Where() + " does not know the command " + name + " of " + path);
    if (!FUnknownNames.isEmpty())
        return ecFile;
    Out() << "Data restored from \"" << path << "\"\n";
    return ecOk;
}

int TKsvCtl::NotWrittenResult(const QString &path)
{
    const QStringList names = FEngine->NotWritten();
    // A lost port is told once; the values it kept from the module are still named.
    if (FEngine->PortLost()) {
        // Fail is called with an empty sentence, and only its code is kept. The names still held
        // follow on their own error line.
        const int code = Fail(ecModule, QString());
        if (!names.isEmpty())
            PrintError(QStringLiteral("%1 of the values of %2 were not written: %3")
                           .arg(names.size())
                           .arg(path, names.join(", ")));
        return code;
    }
    // A lost link only prefixes the sentence. For example: "the module on X stopped answering; 2
    // of the values of f.par were not written: A, B".
    const QString lost = FEngine->LinkLost() ? "the module on " + Where() + " stopped answering; " : QString();
    if (names.isEmpty())
        return Fail(ecModule, lost + "the values of " + path + " were written but could not be read back");
    return Fail(ecModule, lost + QStringLiteral("%1 of the values of %2 were not written: %3")
                                     .arg(names.size())
                                     .arg(path, names.join(", ")));
}

// Offline data needs no module. The .ksv itself supplies the description, and its module count is
// checked against --module before anything is loaded.
int TKsvCtl::RunOffline()
{
    const QString path = FOptions.Args[0];
    if (KindOf(path) != fkKsv)
        return UsageFail("offline data comes from a .ksv file, not " + path);
    if (!QFileInfo(path).isFile())
        return Fail(ecFile, "cannot read " + path);
    QStringList ids;
    TosKSVCmdDOM dom;
    if (!dom.GetModuleIds(path, ids))
        return Fail(ecFile, path + " is not a usable command-list file");
    if (FOptions.Module > ids.size())
        return Fail(ecFile, QStringLiteral("%1 holds %2 modules; there is no module %3")
                                .arg(path)
                                .arg(ids.size())
                                .arg(FOptions.Module));
    if (!FEngine->LoadOfflineCmdList(path))
        return Fail(ecFile, path + " holds no complete module description");
    // The summary is printed in its offline form, followed by the rows of the loaded description.
    PrintSummary(true);
    PrintRows();
    return ecOk;
}
