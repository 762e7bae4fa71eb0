// An offline command-list file (.ksv): the module list, a whole module and the values of one.
#include "fuzzfile.h"
#include "modcommandlist.h"
#include "modnumparacmd.h"
#include "modprocessdata.h"
#include "modremotectrlcommandlist.h"
#include "modstatusinfodata.h"
#include "osksvcmddom.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = FuzzFile(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)),
                                  QStringLiteral("in.ksv"));
    TModCommandList cmdList;
    TModProcessData processData;
    TModStatusInfoData statusInfo;
    TModRemoteCtrlCommandList remoteCmds;
    // The DOM fills these four lists, which stay on the stack for one input.
    TosKSVCmdDOM dom;
    dom.CmdList = &cmdList;
    dom.ProcessData = &processData;
    dom.StatusInfo = &statusInfo;
    dom.RemoteCtrlCmds = &remoteCmds;
    QStringList ids;
    // An unreadable file or one listing no module ends the run.
    if (!dom.GetModuleIds(path, ids) || ids.isEmpty())
        return 0;
    // Values come from the last id, which is the first one again when the file holds a single
    // module.
    if (dom.LoadModule(path, ids.first())) {
        QStringList notFound;
        dom.LoadValues(path, ids.last(), &notFound);
    }
    return 0;
}
