// A legacy parameter file (.par): its identification, both kinds of block and every block line
// resolved against a small command list and applied.
#include "answersplit.h"
#include "modccparacmd.h"
#include "modcommandlist.h"
#include "modid.h"
#include "modnumparacmd.h"
#include "modtextparacmd.h"
#include "parafile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TParaFile file;
    // Content rejected by SetContent ends the run before any block is read.
    if (!file.SetContent(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))))
        return 0;
    QString type;
    // The parsed type is not used; only the parse itself is exercised.
    ParseModId(file.IdText(), type);
    QString block;
    if (file.HasDownloadBlock())
        file.DownloadBlock(block);
    if (!file.HasParaBlock())
        return 0;
    // One numeric, one text and one curve command, so that a block line can resolve to each kind;
    // the text command accepts ON and OFF.
    TModCommandList cmds;
    auto *numeric = new TModNumParaCmd;
    numeric->Name = QStringLiteral("P1");
    cmds.Add(numeric);
    auto *text = new TModTextParaCmd;
    text->Name = QStringLiteral("T1");
    text->VList = {QStringLiteral("ON"), QStringLiteral("OFF")};
    cmds.Add(text);
    auto *curve = new TModCCParaCmd;
    curve->Name = QStringLiteral("CC");
    cmds.Add(curve);
    for (const QString &line : file.ParaBlock()) {
        QString name;
        QStringList items;
        TModCtrlCommand *cmd = nullptr;
        // Values are applied only when the line resolves and names a command from this list.
        if (TParaFile::ResolveParaLine(line, cmds, name, items, cmd) && cmd)
            ApplyValues(cmd, items);
    }
    return 0;
}
