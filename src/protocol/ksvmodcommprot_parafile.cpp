// Legacy parameter file (.par) of TKSVModCommProt: saving the command list and loading a file
// into the module, or into the offline list when the port is closed.
#include "ksvmodcommprot.h"

#include "answersplit.h"
#include "modcommandlist.h"
#include "modctrlcommand.h"
#include "modid.h"
#include "parafile.h"

#include <QHash>

#include <algorithm>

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

// The lines of one command (a curve's point lines, or one value line), in the file's order.
struct TParaLineGroup {
    QString Name;
    bool Known = false;
    QStringList Lines;
};

// Groups the block's lines by the command they set, in the order of each command's first
// line, so that a curve goes out once with all its points instead of once per point line.
QList<TParaLineGroup> GroupParaLines(const QStringList &lines, const TModCommandList &cmds)
{
    QList<TParaLineGroup> groups;
    QHash<QString, qsizetype> index;
    for (const QString &line : lines) {
        QString name;
        QStringList items;
        TModCtrlCommand *cmd = nullptr;
        if (!TParaFile::ResolveParaLine(line, cmds, name, items, cmd))
            continue;
        const QString key = cmd ? cmd->Name.toUpper() : QString();
        if (!key.isEmpty() && index.contains(key)) {
            groups[index.value(key)].Lines << line;
            continue;
        }
        if (!key.isEmpty())
            index.insert(key, groups.size());
        groups.append({cmd ? cmd->Name : name, cmd != nullptr, {line}});
    }
    return groups;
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
    FWritten.clear();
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
    QStringList errList;
    bool readBack = true;
    if (file.HasParaBlock()) {
        readBack = WriteParaGroups(file.ParaBlock(), errList);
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
    return FNotWritten.isEmpty() && readBack ? pdDone : pdPartial;
}

// Writes the block's values one command at a time, a curve once with all its points. The
// re-reads that the values' group bits ask for are deferred and done once at the end; the
// module's final values are read and shown either way. False when that last re-read failed.
bool TKSVModCommProt::WriteParaGroups(const QStringList &Lines, QStringList &ErrList)
{
    const bool offline = !PortOpen() && !FPortLost;
    QStringList writable;
    for (int i = 0; i < FCmdList->Count(); ++i)
        if (auto *cmd = dynamic_cast<TModCtrlCommand *>(FCmdList->GetObject(i)); cmd && WritableCmd(cmd))
            writable << cmd->Name;
    const QList<TParaLineGroup> groups = GroupParaLines(Lines, *FCmdList);
    const auto total = std::count_if(groups.begin(), groups.end(), [&](const TParaLineGroup &g) {
        return g.Known && writable.contains(g.Name, Qt::CaseInsensitive);
    });
    int done = 0;
    FDeferRereads = !offline;
    FRereadPending = FRegridPending = false;
    for (const TParaLineGroup &group : groups) {
        const bool sendable = group.Known && writable.contains(group.Name, Qt::CaseInsensitive);
        if (!FCmdListValid) {
            if (sendable)
                NoteNotWritten(group.Name);
            continue;
        }
        TModCtrlCommand *cmd = nullptr;
        for (const QString &line : group.Lines) {
            QString name;
            QStringList items;
            TModCtrlCommand *lineCmd = nullptr;
            if (!TParaFile::ResolveParaLine(line, *FCmdList, name, items, lineCmd))
                continue;
            if (!lineCmd) {
                ErrList << name;
                continue;
            }
            ApplyValues(lineCmd, items);
            if (offline) {
                lineCmd->Changed();
                NoteOfflineEdit();
            }
            cmd = lineCmd;
        }
        // Read-only values in the file are not sent and not missed.
        if (!cmd || offline || !sendable)
            continue;
        const QString cmdName = cmd->Name; // a new identification may free cmd
        ReportProgress(QStringLiteral("Writing %1 of %2: %3").arg(++done).arg(total).arg(cmdName), -1);
        if (LinkLost() || !PortOpen() || !WritePara(cmd))
            NoteNotWritten(cmdName);
        else
            FWritten << cmdName;
    }
    return RunDeferredRereads();
}
