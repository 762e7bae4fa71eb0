// A module answer split into name and items, with and without a given name, and applied to a
// command of every kind the split feeds.
#include "answersplit.h"
#include "modainparacmd.h"
#include "modccparacmd.h"
#include "modnumparacmd.h"
#include "modtextparacmd.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString answer = QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size));
    QString name;
    QStringList items;
    SplitAnswer(answer, name, items);
    QString given = QStringLiteral("CC:5");
    QStringList pointItems;
    SplitAnswer(answer, given, pointItems);

    TModTextParaCmd text;
    text.VList = {QStringLiteral("ON"), QStringLiteral("OFF")};
    TModNumParaCmd numeric;
    TModAinParaCmd analogue;
    TModCCParaCmd curve;
    for (TModBaseCommand *cmd : {static_cast<TModBaseCommand *>(&text), static_cast<TModBaseCommand *>(&numeric),
                                 static_cast<TModBaseCommand *>(&analogue), static_cast<TModBaseCommand *>(&curve)}) {
        ApplyValues(cmd, items);
        ApplyValues(cmd, pointItems);
    }
    return 0;
}
