// Takes the pictures of the manuals and the README: the main window against the simulated
// module, offscreen, each page in a typical state, saved as PNG files into the folder given.
// The module's values follow a stepped clock and every wait is a fixed number of event-loop
// turns, so the pictures change only when the program's look changes.
#include "advmessagedlg.h"
#include "filechooser.h"
#include "fwupdatedlg.h"
#include "ksvmainform.h"
#include "ksvmodcommprot.h"
#include "ksvscope.h"
#include "modulesimulator.h"
#include "simlog.h"
#include "portselector.h"
#include "simulatedport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <cstdio>

namespace {

QString OutDir;
int Failures = 0;

void Save(QWidget *widget, const QString &name)
{
    QApplication::processEvents();
    const QString path = QDir(OutDir).filePath(name + QStringLiteral(".png"));
    if (!widget || !widget->grab().save(path, "PNG")) {
        std::fprintf(stderr, "ksvscreenshots: could not save %s\n", qPrintable(path));
        ++Failures;
        return;
    }
    std::printf("%s\n", qPrintable(path));
}

// Lets the window work for a while: timers, polls and repaints.
void Run(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Lets the window work until Done says so (at most 20 s): the pictures are taken after a fixed
// number of monitor passes or scope samples, not after a time.
template <typename Cond>
void RunUntil(Cond Done)
{
    QElapsedTimer clock;
    clock.start();
    while (!Done() && clock.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    if (!Done()) {
        std::fprintf(stderr, "ksvscreenshots: the window did not get there in time\n");
        ++Failures;
    }
}

template <typename T>
T *Find(QWidget *window, const char *name)
{
    T *child = window->findChild<T *>(QString::fromLatin1(name));
    if (!child) {
        std::fprintf(stderr, "ksvscreenshots: no %s\n", name);
        ++Failures;
    }
    return child;
}

void Trigger(QWidget *window, const char *action)
{
    if (QAction *item = Find<QAction>(window, action))
        item->trigger();
}

void ChooseSignal(QWidget *window, int channel, const QString &signal)
{
    auto *combo = window->findChild<QComboBox *>(QStringLiteral("CBCh%1CustSignal").arg(channel));
    if (!combo)
        return;
    combo->showPopup();
    const int index = combo->findText(signal);
    combo->hidePopup();
    if (index < 0)
        return;
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A settings folder of its own, so the user's settings never show in the pictures.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ksv500"));
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setCursorFlashTime(0); // a text cursor that blinks would differ from run to run
    OutDir = QDir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".")).absolutePath();
    QDir().mkpath(OutDir);
    // Files named in the pictures (the compared file) carry no temporary folder's name.
    QDir::setCurrent(config.path());

    // Questions are answered with Yes, file choices from this list.
    SetAdvMessageAnswerer([](const QString &, TMsgDlgType, TMsgDlgButtons) { return int(mrYes); });
    QStringList files;
    TFileChooser::SetAnswerer([&files](const TFileChoice &) { return files.isEmpty() ? QString() : files.takeFirst(); });

    TKSVMainForm window;
    TSimOptions module;
    module.Pacing = false;
    module.ClockStepMs = 40;
    window.SimulatedPort().SetOptions(module);
    window.SetBrandProfile(0);
    window.resize(1024, 740);
    window.show();
    Run(200);

    // Connect to the simulated module and identify it.
    auto *ports = Find<TPortSelector>(&window, "CBoxPortSel");
    ports->RefreshPorts();
    const int entry = ports->findText(TSimulatedPort::EntryText());
    ports->setCurrentIndex(entry);
    emit ports->activated(entry);
    Trigger(&window, "ConnectAct");
    Trigger(&window, "IdentifyAct");
    Run(300);
    Save(&window, QStringLiteral("parameters"));

    // The differences to a parameter set saved before two values changed.
    const QString reference = QStringLiteral("master.ksv");
    window.KSVModProt()->SaveCmdListFile(reference);
    QString answer;
    window.KSVModProt()->SendCmd(QStringLiteral("RA_UP 1500\r"), QStringLiteral("RA_UP"), 2000, answer);
    window.KSVModProt()->SendCmd(QStringLiteral("I_MAX 1800\r"), QStringLiteral("I_MAX"), 2000, answer);
    Trigger(&window, "IdentifyAct");
    files << reference;
    Trigger(&window, "MMICompareFile");
    Run(200);
    Save(Find<QWidget>(&window, "ParamCompareDlg"), QStringLiteral("compare"));
    if (auto *compare = window.findChild<QWidget *>(QStringLiteral("ParamCompareDlg")))
        compare->close();

    // Monitor with remote control on, switched on after the first pass. The demo's values
    // follow the number of values read, so the picture is taken after the third pass, counted
    // in the module's log by the inputs read that ends each pass.
    const auto passesDone = [&window](int count) {
        return [&window, count] { return window.SimulatedPort().Simulator()->Log().Commands().count("RC:S") >= count; };
    };
    Trigger(&window, "ShowMonitorAct");
    RunUntil(passesDone(1));
    if (auto *remote = Find<QCheckBox>(&window, "CBoxRemoteCtrlEnable"))
        remote->click();
    const int afterSwitch = int(window.SimulatedPort().Simulator()->Log().Commands().count("RC:S"));
    RunUntil(passesDone(afterSwitch + 3));
    Save(&window, QStringLiteral("monitor"));
    // Off again, so the scope shows the module's own command value.
    if (auto *remote = Find<QCheckBox>(&window, "CBoxRemoteCtrlEnable"))
        remote->click();

    // Scope with four signals and both cursors.
    Trigger(&window, "ShowScopeAct");
    Run(200);
    const QStringList shown{QStringLiteral("W"), QStringLiteral("X"), QStringLiteral("E"), QStringLiteral("IA")};
    for (int channel = 1; channel <= 4; ++channel)
        ChooseSignal(&window, channel, shown[channel - 1]);
    window.KSVScope()->SetCursorEnable(ckAmplitude | ckTime);
    if (auto *start = Find<QPushButton>(&window, "BtnStart"))
        start->click();
    RunUntil([&window] { return window.KSVScope()->ChannelPoints(1).size() >= 60; });
    if (auto *stop = Find<QPushButton>(&window, "BtnStop"))
        stop->click();
    Run(300);
    Save(&window, QStringLiteral("scope"));

    // Terminal after ID, on a cleared page (the scope's last answers may still arrive).
    Trigger(&window, "ShowTerminalAct");
    Run(500);
    Trigger(&window, "ClearTerminalAct");
    if (auto *editor = Find<QTextEdit>(&window, "KSVTermEditor")) {
        QTest::keyClicks(editor, QStringLiteral("ID"));
        QTest::keyClick(editor, Qt::Key_Return);
    }
    Run(500);
    Save(&window, QStringLiteral("terminal"));

    // The firmware assistant's first page.
    Trigger(&window, "ShowParamlistAct");
    QTimer::singleShot(300, [&window] {
        QWidget *assistant = window.FWUpdateDlg();
        Save(assistant, QStringLiteral("firmware"));
        if (auto *dialog = qobject_cast<QDialog *>(assistant))
            dialog->reject();
    });
    Trigger(&window, "MMIFirmwareUpdate");

    window.close();
    return Failures == 0 ? 0 : 1;
}
