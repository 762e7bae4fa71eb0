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
#include "modremotectrlcmd.h"
#include "modremotectrlcommandlist.h"
#include "modulesimulator.h"
#include "simlog.h"
#include "portselector.h"
#include "savescopedatadlg.h"
#include "scopecursordlg.h"
#include "scopegeometry.h"
#include "scoperecorder.h"
#include "scopeview.h"
#include "simulatedport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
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

// Picks an entry of a combo box as the user would.
void ChooseItem(QWidget *window, const char *name, const QString &text)
{
    auto *combo = Find<QComboBox>(window, name);
    if (!combo)
        return;
    const int index = combo->findText(text);
    if (index < 0) {
        std::fprintf(stderr, "ksvscreenshots: %s offers no %s\n", name, qPrintable(text));
        ++Failures;
        return;
    }
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// Sets the cursors through their dialog, so the status bar and the table follow.
void SetCursors(QWidget *window, bool amplitude, bool time)
{
    TScopeCursorDlg::SetAnswerer([amplitude, time](TScopeCursorDlg &dialog) {
        dialog.CBAmplitude()->setChecked(amplitude);
        dialog.CBTime()->setChecked(time);
        return int(QDialog::Accepted);
    });
    Trigger(window, "PMIScopeCursor");
    TScopeCursorDlg::SetAnswerer({});
}

// Scrolls the Scope page's settings column (the scroll area around its Trigger group) to the
// group named, or to its top for none.
void ShowInColumn(QWidget *window, const char *name)
{
    QScrollArea *column = nullptr;
    for (QWidget *up = Find<QWidget>(window, "GBoxTrigger"); up && !column; up = up->parentWidget())
        column = qobject_cast<QScrollArea *>(up);
    if (!column) {
        std::fprintf(stderr, "ksvscreenshots: the settings column does not scroll\n");
        ++Failures;
        return;
    }
    if (name)
        column->ensureWidgetVisible(Find<QWidget>(window, name), 0, 0);
    else
        column->verticalScrollBar()->setValue(0);
}

void Click(QWidget *window, const char *name)
{
    if (auto *button = Find<QPushButton>(window, name))
        button->click();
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
    {
        // The time cursors half a division apart on the trace (it fills the newest five seconds),
        // so the table reads values.
        TKSVScope *scope = window.KSVScope();
        const TScopeGeometry g = TScopeGeometry::Of(scope->PaintThread().Width(), scope->PaintThread().Height());
        scope->Cursors().Time1.X = g.L + 7 * g.DivW;
        scope->Cursors().Time2.X = g.L + 7 * g.DivW + g.DivW / 2;
    }
    if (auto *start = Find<QPushButton>(&window, "BtnStart"))
        start->click();
    RunUntil([&window] { return window.KSVScope()->ChannelPoints(1).size() >= 60; });
    if (auto *stop = Find<QPushButton>(&window, "BtnStop"))
        stop->click();
    Run(300);
    Save(&window, QStringLiteral("scope"));

    // A single trigger capture of a step of the command value W, set by remote control on the
    // analogue input RC:910: armed, the pre-trigger half filled, then the input steps.
    TKSVScope *scope = window.KSVScope();
    ChooseItem(&window, "CBCustTimeScale", QStringLiteral("200")); // two seconds on the screen
    const double factor = scope->PaintThread().ChannelCompFactor(0);
    const double high = 4000.0; // 40 % of the range: clear of the grid's edge
    ChooseItem(&window, "CBTrigChannel", QStringLiteral("Channel 1"));
    ChooseItem(&window, "CBTrigEdge", QStringLiteral("Rising"));
    if (auto *level = Find<QLineEdit>(&window, "EdtTrigLevel"))
        level->setText(QString::number(high / 2 / factor));
    if (auto *pre = Find<QSpinBox>(&window, "SEdTrigPre"))
        pre->setValue(50);
    ChooseItem(&window, "CBTrigMode", QStringLiteral("Single"));
    SetCursors(&window, false, false); // the capture alone
    ShowInColumn(&window, "GBoxTrigger");
    if (auto *remote = Find<QCheckBox>(&window, "CBoxRemoteCtrlEnable"))
        remote->click();
    int pin = 0;
    for (int p = 1; p <= 5 && !pin; ++p)
        if (const TModRemoteCtrlCmd *input = window.KSVModProt()->RemoteCtrlCmds()->FindByPin(p);
            input && input->Name == QLatin1String("RC:910"))
            pin = p;
    auto stepInput = [&window, pin](int32_t value) {
        if (!pin || !window.KSVModProt()->WriteRemoteValue(uint8_t(pin), value)) {
            std::fprintf(stderr, "ksvscreenshots: the remote input RC:910 could not be set\n");
            ++Failures;
        }
    };
    stepInput(0);
    // The pre-trigger half of the picture (one second) fills: counted in reads of W, one a pass.
    const auto reads = [&window] { return window.SimulatedPort().Simulator()->Log().Commands().count("W"); };
    const qsizetype readsBefore = reads();
    Click(&window, "BtnArm");
    RunUntil([&reads, readsBefore] { return reads() >= readsBefore + 16; });
    stepInput(int32_t(high));
    RunUntil([&window] {
        auto *start = window.findChild<QPushButton *>(QStringLiteral("BtnStart"));
        return start && start->isEnabled();
    });
    Run(300);
    Save(&window, QStringLiteral("scope-trigger"));

    // The same capture zoomed four times about the step (it sits in the middle: 50 % pre-trigger),
    // both time cursors either side of it so the table reads the values and their differences.
    TScopeView zoomed = scope->View();
    zoomed.ZoomTime(4.0, 0.5);
    scope->SetView(zoomed);
    {
        const TScopeGeometry g = TScopeGeometry::Of(scope->PaintThread().Width(), scope->PaintThread().Height());
        const int stepX = g.L + 5 * g.DivW;
        scope->Cursors().Time1.X = stepX - 2 * g.DivW;
        scope->Cursors().Time2.X = stepX + 2 * g.DivW;
    }
    SetCursors(&window, false, true);
    Run(300);
    Save(&window, QStringLiteral("scope-zoom"));
    Trigger(&window, "PMIResetView");

    // A short recording with a falling step of the same input, opened again from the File menu.
    ChooseItem(&window, "CBTrigMode", QStringLiteral("Off"));
    ChooseItem(&window, "CBCustTimeScale", QStringLiteral("1000"));
    const QString recording = QStringLiteral("recording.txt");
    TSaveScopeDataDlg::SetAnswerer([&recording](TSaveScopeDataDlg &dialog) {
        dialog.EdtFilename()->setText(recording);
        return int(QDialog::Accepted);
    });
    Click(&window, "SaveToFileButton");
    TSaveScopeDataDlg::SetAnswerer({});
    // Counted in recorded lines: a header of four lines, then one line a sample.
    const auto recorded = [&recording](int samples) {
        return [&recording, samples] {
            QFile file(recording);
            return file.open(QIODevice::ReadOnly) && file.readAll().count("\r\n") >= 4 + samples;
        };
    };
    Click(&window, "BtnStart");
    RunUntil(recorded(60));
    stepInput(int32_t(high / 4)); // not to zero: a trace on the grid's edge would hide
    RunUntil(recorded(120));
    Click(&window, "BtnStop");
    window.ScopeRecorder().Flush(5000);
    window.ScopeRecorder().SetFileName(QString()); // later runs are not recorded
    if (auto *remote = Find<QCheckBox>(&window, "CBoxRemoteCtrlEnable"))
        remote->click();
    files << recording;
    Trigger(&window, "MMIOpenRecording");
    // The window's frame is not in the picture; its title says whether the file was opened.
    if (!window.windowTitle().endsWith(recording)) {
        std::fprintf(stderr, "ksvscreenshots: the recording was not opened\n");
        ++Failures;
    }
    ShowInColumn(&window, nullptr);
    // The time cursors five samples either side of the falling step: under a second apart, so
    // the time row of the table keeps to one line.
    {
        const std::vector<TChaDataPoint> points = scope->ChannelPoints(1);
        const std::vector<QPoint> trace = scope->PaintThread().ChannelPolyline(0);
        size_t step = 1;
        while (step < points.size() && points[step].Value >= points[step - 1].Value)
            ++step;
        if (step + 5 < points.size() && step >= 5 && trace.size() == points.size()) {
            scope->Cursors().Time1.X = trace[step - 5].x();
            scope->Cursors().Time2.X = trace[step + 4].x();
        } else {
            std::fprintf(stderr, "ksvscreenshots: the recording shows no step\n");
            ++Failures;
        }
    }
    SetCursors(&window, false, true);
    Run(300);
    Save(&window, QStringLiteral("scope-recording"));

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
