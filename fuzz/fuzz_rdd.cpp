// A readout extension file (.rdd) found for a module and parsed into the engine's lists.
#include "fuzzfile.h"
#include "ksvmodcommprot.h"
#include "readoutextension.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Static, so the application and the engine are made once per process and reused across
    // inputs; QCoreApplication needs argc and argv to stay valid.
    static int argc = 1;
    static char name[] = "fuzz_rdd";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static TKSVModCommProt engine;
    const QString path = FuzzFile(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)),
                                  QStringLiteral("FUZZ500.rdd"));
    // The file's own folder becomes the search path; the identification below begins with the same
    // FUZZ500 as the file name.
    SetReadoutExtensionDirs({QFileInfo(path).absolutePath()});
    const TReadoutExtension extension = LoadReadoutExtension(QStringLiteral("FUZZ500 V1.00 ZOLT SN1"));
    // Parsed only when the file was found, its lines joined with CR LF.
    if (extension.Found)
        engine.ParseReadout(extension.Lines.join(QStringLiteral("\r\n")));
    return 0;
}
