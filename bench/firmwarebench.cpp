// A firmware transfer of a 256 KiB image at 57600 bit/s against the simulated boot loader:
// elapsed against the bytes' wire time plus the fixed pause after every record.
#include "benches.h"
#include "benchmodule.h"

#include "comport.h"
#include "ksvmodcommprot.h"
#include "modulesimulator.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// 256 * 1024 = 262144 bytes, printed as 256 KiB.
constexpr int ImageBytes = 256 * 1024;
// This pause is charged once per record in the expected time.
constexpr int RecordPauseMs = 10;

// An S-record file of a random image, made by binutils; empty when that fails.
QString MakeFirmware(const QTemporaryDir &dir)
{
    QByteArray image(ImageBytes, Qt::Uninitialized);
    // The fixed seed makes every run send the same image.
    QRandomGenerator random(5);
    for (char &byte : image)
        byte = char(random.bounded(256));
    QFile bin(dir.filePath("image.bin"));
    // A short write counts as failure and yields an empty path.
    if (!bin.open(QIODevice::WriteOnly) || bin.write(image) != image.size())
        return {};
    bin.close();
    const QString srec = dir.filePath("image.s19");
    QProcess objcopy;
    // objcopy converts the raw binary to S-records; a timeout after 30 s or a nonzero exit code
    // yields an empty path.
    objcopy.start("objcopy", {"-I", "binary", "-O", "srec", bin.fileName(), srec});
    if (!objcopy.waitForFinished(30000) || objcopy.exitCode() != 0)
        return {};
    return srec;
}

} // namespace

void FirmwareBench()
{
    constexpr TModBaudrate rate = mb57600;
    QTemporaryDir dir;
    const QString file = MakeFirmware(dir);
    if (file.isEmpty()) {
        std::printf("firmware: objcopy could not make the S-record file\n");
        return;
    }
    QFile srec(file);
    if (!srec.open(QIODevice::ReadOnly)) {
        std::printf("firmware: cannot read %s\n", qPrintable(file));
        return;
    }
    // Records are counted as carriage returns in the file.
    const int lines = int(srec.readAll().count('\r'));

    TSimOptions options;
    options.BaudRate = ModBaudrates[rate];
    options.Pacing = TBenchModule::Pacing();
    options.EraseMs = 100;
    TModuleSimulator sim(options);
    TKSVModCommProt engine;
    // Boot loader steps 0, 2 and 3 run in that order, and the first failure stops the chain.
    if (!TBenchModule::ConnectAt(engine, sim.Start(), rate) || !engine.BootloaderStep(0) || !engine.BootloaderStep(2) || !engine.BootloaderStep(3)) {
        std::printf("firmware: the boot loader did not get ready\n");
        return;
    }
    // Counting starts here, so the bytes of connecting and of the boot loader steps are left out.
    const quint64 before = engine.Port()->BytesWritten();
    QElapsedTimer timer;
    timer.start();
    double sentMs = 0;
    // The sentMs == 0 guard keeps the time of the first report in which done reaches total.
    const bool reported = engine.SendFirmwareFile(file, [&](int done, int total) {
        if (done == total && sentMs == 0)
            sentMs = double(timer.nsecsElapsed()) / 1e6;
    });
    const double elapsedMs = double(timer.nsecsElapsed()) / 1e6;
    const quint64 bytes = engine.Port()->BytesWritten() - before;
    // The result of step 1 is printed as whether the application started.
    const bool started = engine.BootloaderStep(1);
    // Ten bits per byte; at 57600 bit/s, 576 bytes take 100 ms.
    const double wireMs = double(bytes) * 10.0 * 1000.0 / ModBaudrates[rate];
    // For example, 1000 records add 1000 * 10 ms = 10 s to the wire time.
    const double expectedMs = wireMs + double(lines) * RecordPauseMs;
    std::printf("firmware %6d bit/s: %d KiB image, %llu bytes in %d records%s%s\n", ModBaudrates[rate],
                ImageBytes / 1024, static_cast<unsigned long long>(bytes), lines, reported ? "" : ", NO REPORT",
                started ? "" : ", APPLICATION DID NOT START");
    std::printf("  expected %.1f s (wire %.1f s + pauses %.1f s); last byte sent after %.1f s (ratio %.3f), "
                "report after %.1f s (ratio %.3f)\n",
                expectedMs / 1000, wireMs / 1000, lines * RecordPauseMs / 1000.0, sentMs / 1000, sentMs / expectedMs,
                elapsedMs / 1000, elapsedMs / expectedMs);
    engine.Disconnect();
}
