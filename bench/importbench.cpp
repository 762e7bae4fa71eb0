// A .par file of the demo module into the module at 9600 bit/s, the simulator pacing every byte
// at its wire time: the main window's import (offscreen, through its import button: two runs,
// progress, then the new identification) against the path of ksvctl restore (identify, then the
// file twice through the engine), on the same file.
#include "benches.h"
#include "benchmodule.h"
#include "tempconfighome.h"

#include "advmessagedlg.h"
#include "filechooser.h"
#include "ksvmainform.h"
#include "ksvmodcommprot.h"
#include "modulesimulator.h"
#include "portselector.h"
#include "simulatedport.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int ImportRate = 9600;

TSimOptions ImportModuleOptions()
{
    TSimOptions options;
    options.BaudRate = ImportRate;
    options.Pacing = TBenchModule::Pacing();
    return options;
}

// The demo module's own set, saved as ksvctl backup would save it.
bool SaveSet(const QString &file)
{
    TModuleSimulator sim(ImportModuleOptions());
    TKSVModCommProt engine;
    return TBenchModule::Identify(engine, sim.Start(), mb9600) && engine.SaveParaFile(file);
}

// ksvctl restore: connect, identify, the file twice.
double RestoreMs(const QString &file)
{
    TModuleSimulator sim(ImportModuleOptions());
    TKSVModCommProt engine;
    QElapsedTimer timer;
    timer.start();
    if (!TBenchModule::Identify(engine, sim.Start(), mb9600))
        return -1;
    int code = 0;
    for (int run = 0; run < 2 && code == 0; ++run)
        code = engine.DownloadParaFile(file, false);
    return code == 0 ? double(timer.nsecsElapsed()) / 1e6 : -1;
}

// The window connected and identified; the import button pressed with the file chosen.
double WindowImportMs(const QString &file)
{
    TTempConfigHome config;
    QStringList messages;
    SetAdvMessageAnswerer([&](const QString &msg, TMsgDlgType, TMsgDlgButtons) {
        messages << msg;
        return int(mrOk);
    });
    TFileChooser::SetAnswerer([&](const TFileChoice &) { return file; });
    double elapsedMs = -1;
    {
        TKSVMainForm window;
        window.SimulatedPort().SetOptions(ImportModuleOptions());
        auto *ports = window.findChild<TPortSelector *>(QStringLiteral("CBoxPortSel"));
        ports->SetPortSource([] { return QStringList(); });
        window.show();
        ports->RefreshPorts();
        const int index = ports->findText(TSimulatedPort::EntryText());
        ports->setCurrentIndex(index);
        emit ports->activated(index);
        window.findChild<QAction *>(QStringLiteral("ConnectAct"))->trigger();
        window.findChild<QAction *>(QStringLiteral("IdentifyAct"))->trigger();
        TKSVModCommProt *engine = window.KSVModProt();
        if (engine->CmdListValid() && engine->BaudRate() == mb9600) {
            auto *button = window.findChild<QWidget *>(QStringLiteral("TSParameter"))
                               ->findChild<QPushButton *>(QStringLiteral("BBtnDownload"));
            QElapsedTimer timer;
            timer.start();
            button->click();
            elapsedMs = double(timer.nsecsElapsed()) / 1e6;
            if (!messages.isEmpty() || !engine->CmdListValid())
                elapsedMs = -1;
        }
        window.close();
    }
    SetAdvMessageAnswerer({});
    TFileChooser::SetAnswerer({});
    for (const QString &msg : messages)
        std::printf("  window message: %s\n", qPrintable(msg));
    return elapsedMs;
}

} // namespace

void ImportBench()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("set.par");
    if (!SaveSet(file)) {
        std::printf("import %d bit/s: the module's set could not be saved\n", ImportRate);
        return;
    }
    const double restoreMs = RestoreMs(file);
    const double windowMs = WindowImportMs(file);
    if (restoreMs < 0 || windowMs < 0) {
        std::printf("import %d bit/s: FAILED (restore %.0f ms, window %.0f ms)\n", ImportRate, restoreMs, windowMs);
        return;
    }
    std::printf("import %d bit/s: window %8.1f ms, ksvctl restore %8.1f ms, ratio %.2f\n", ImportRate, windowMs,
                restoreMs, windowMs / restoreMs);
}
