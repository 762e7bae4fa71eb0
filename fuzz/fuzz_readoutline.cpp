// One readout line (from the module or an .rdd file) into a command object.
#include "modbasecommand.h"
#include "readoutline.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString line = QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size));
    if (std::unique_ptr<TModBaseCommand> cmd = ParseReadoutLine(line))
        (void)cmd->Name.size();
    return 0;
}
