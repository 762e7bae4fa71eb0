// Legacy parameter file (.par) of TKSVModCommProt: saving the command list and loading a file
// into the module, or into the offline list when the port is closed.
#include "ksvmodcommprot.h"

#include "answersplit.h"
#include "modcommandlist.h"
#include "modctrlcommand.h"
#include "modid.h"
#include "parafile.h"

namespace {

enum TParaDownloadResult : int {
    pdDone = 0,
    pdNoCmdList = 2,
    pdOtherModule = 3,
    pdUnusable = 4,
    pdPartial = 5,
};

} // namespace

bool TKSVModCommProt::SaveParaFile(const QString &Path)
{
    FFileError.clear();
    if (!FCmdList || !FCmdListValid)
        return false;
    return TParaFile::Save(Path, FModId, *FCmdList, &FFileError);
}

namespace {

bool WritableCmd(const TModBaseCommand *cmd)
{
    return cmd->AType == 1 || cmd->AType == 3;
}

// A curve point line names its curve as "CC:5".
QString BaseName(const QString &name)
{
    const qsizetype colon = name.indexOf(u':');
    return colon < 0 ? name : name.left(colon);
}

} // namespace

void TKSVModCommProt::NoteNotWritten(const QString &Name)
{
    if (!FNotWritten.contains(Name, Qt::CaseInsensitive))
        FNotWritten << Name;
}

// A lost port is not offline: what could not be sent is listed, never only shown. A write
// that made the module identify again without success took the list away; the file's
// remaining values that the module listed as writable are named as not written.
int TKSVModCommProt::DownloadParaFile(const QString &Path, bool IgnoreIdMismatch)
{
    FNotWritten.clear();
    FSilentTransactions = 0; // silences before this download say nothing about it
    if (!FCmdList || !FCmdListValid)
        return pdNoCmdList;
    TParaFile file;
    if (!file.Load(Path))
        return pdUnusable;
    if (!IgnoreIdMismatch) {
        QString fileType;
        QString moduleType;
        GetModType(moduleType);
        if (!ParseModId(file.IdText(), fileType) || fileType != moduleType)
            return pdOtherModule;
    }
    const bool offline = !PortOpen() && !FPortLost;
    QStringList writable;
    for (int i = 0; i < FCmdList->Count(); ++i)
        if (auto *cmd = dynamic_cast<TModCtrlCommand *>(FCmdList->GetObject(i)); cmd && WritableCmd(cmd))
            writable << cmd->Name;
    QStringList errList;
    if (file.HasParaBlock()) {
        for (const QString &line : file.ParaBlock()) {
            QString name;
            QStringList items;
            TModCtrlCommand *cmd = nullptr;
            if (!FCmdListValid) {
                if (TParaFile::ResolveParaLine(line, *FCmdList, name, items, cmd) &&
                    writable.contains(BaseName(name), Qt::CaseInsensitive))
                    NoteNotWritten(BaseName(name));
                continue;
            }
            if (!TParaFile::ResolveParaLine(line, *FCmdList, name, items, cmd))
                continue;
            if (!cmd) {
                errList << name;
                continue;
            }
            ApplyValues(cmd, items);
            // Read-only values in the file are not sent and not missed.
            const QString cmdName = cmd->Name; // a new identification may free cmd
            const bool sendable = WritableCmd(cmd);
            if (offline) {
                cmd->Changed();
                NoteOfflineEdit();
            }
            else if ((LinkLost() || !PortOpen() || !WritePara(cmd)) && sendable)
                NoteNotWritten(cmdName);
        }
    } else if (file.HasDownloadBlock()) {
        QString block;
        if (!file.DownloadBlock(block))
            return pdUnusable;
        if (!DownloadBlock(block)) {
            if (!FPortLost)
                return pdUnusable;
            // The block went out, or not, as a whole: every value in it is in doubt.
            for (const QString &entry : block.split(u';', Qt::SkipEmptyParts))
                if (const QString name = entry.trimmed().section(u' ', 0, 0); !name.isEmpty())
                    NoteNotWritten(BaseName(name));
        }
    } else {
        // Neither block: nothing in the file could be loaded.
        return pdUnusable;
    }
    if (!errList.isEmpty() && OnParaDownloadError)
        OnParaDownloadError(this, errList);
    return FNotWritten.isEmpty() ? pdDone : pdPartial;
}
