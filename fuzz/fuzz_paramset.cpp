// The value lines of a .par block read into a parameter set, alone and against a reference
// set that knows a curve, a number and an analogue input.
#include "paramset.h"
#include "parafile.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList lines =
        TParaFile::Decode(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    const TParamSet reference = TParamSet::FromParaLines(
        {QStringLiteral("CC:-10   -10000  -10000"), QStringLiteral("RA_UP   1000"), QStringLiteral("AIN_W   1000 1000 0 V")});
    const TParamSet alone = TParamSet::FromParaLines(lines);
    const TParamSet known = TParamSet::FromParaLines(lines, &reference);
    for (const TParamSet *set : {&alone, &known})
        for (int i = 0; i < set->Count(); ++i) {
            const TParamValue &value = set->Value(i);
            value.Text();
            value.WriteItems();
            set->Find(value.Name);
        }
    return 0;
}
