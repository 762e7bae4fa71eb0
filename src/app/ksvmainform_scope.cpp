// The Scope page of the main window: the scope component wired to the engine, the settings
// column and the status bar, and the cursor read-outs.
#include "ksvmainform.h"
#include "applinfo.h"

#include "advmessagedlg.h"
#include "busycursor.h"
#include "filechooser.h"
#include "ksvmodcommprot.h"
#include "ksvscope.h"
#include "ksvscopechasettings.h"
#include "paintbox.h"
#include "savescopedatadlg.h"
#include "scopecursordlg.h"
#include "scopecursortable.h"
#include "scoperecordingfile.h"
#include "scoperecorder.h"
#include "scopesettingscolumn.h"
#include "safefilewriter.h"
#include "scopetraceexport.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QStackedWidget>

namespace {

// The read-outs of the status bar and the printed page.
QString AmplitudeReadout(int Channel, const TCursorInfo &Info)
{
    // asprintf reads "%1.2f" as a printf conversion with field width 1 and two decimals, not as a
    // QString::arg placeholder; for channel 2 with Y1 = 1.5 the text starts "Cha. 2   y1: 1.50".
    return QStringLiteral("Cha. %1").arg(Channel) +
           QString::asprintf("   y1: %1.2f   y2: %1.2f   dy: %1.2f", Info.Y1, Info.Y2, Info.DY);
}

QString TimeReadout(int Channel, const TCursorInfo &Info)
{
    // Same layout as the amplitude read-out, but "%1.0f" rounds each time to whole units, so T1 =
    // 12.6 is shown as "t1: 13 ms".
    return QStringLiteral("Cha. %1").arg(Channel) +
           QString::asprintf("   t1: %1.0f ms   t2: %1.0f ms   dt: %1.0f ms", Info.T1, Info.T2, Info.DT);
}

} // namespace

// Dereferences FKSVScope, FScopeColumn, FScopeRecorder and PBoxScope, so all of them must exist
// before this runs; it sets the scope's start values, routes its callbacks to the settings column
// and the recorder, and creates the cursor and save dialogs and the popup menu.
void TKSVMainForm::ConnectScope()
{
    // Design values of the scope; the settings replace the colours and line width at first show.
    FKSVScope->SetDestPaintBox(PBoxScope);
    FKSVScope->SetGridColor(clBlue);
    FKSVScope->SetDisplayColor(clBtnFace);
    FKSVScope->SetTimeScalePerDiv(1000);
    FKSVScope->SetRefreshRate(250);
    FKSVScope->SetDataSampleRate(100);
    FKSVScope->SetSignalLineWidth(swSmall);
    // The names reported by the scope go to the settings column, which offers them as signals.
    FKSVScope->OnProcessDataChanged = [this](TKSVScope *, const QStringList &names) {
        FScopeColumn->KSVScopeProcessDataChanged(names);
    };
    // A cursor move already carries its values, so the read-outs are redrawn from them without
    // asking the scope again.
    FKSVScope->OnCursorPosChanged = [this](TKSVScope *, const TCursorInfo &info) { ShowCursorInfo(info, true); };
    // A changed view or time scale moves what the cursors measure, so the values are fetched again
    // through RefreshCursorInfo.
    FKSVScope->OnViewChanged = [this] { RefreshCursorInfo(true); };
    FScopeColumn->OnTimeScaleChanged = [this] { RefreshCursorInfo(true); };
    FScopeColumn->OnStarted = [this] { StartRecording(); };
    FScopeColumn->OnStopped = [this] {
        // The recorder stops first, so the read-outs are refreshed after recording has ended.
        FScopeRecorder->StopRecording();
        RefreshCursorInfo(true);
    };
    FScopeColumn->OnCaptured = [this] { RefreshCursorInfo(true); };
    // The title is restored only if ShowRecordingTitle replaced it; clearing FTraceTitle lets the
    // next recording save the plain title again.
    FScopeColumn->OnTraceEnded = [this] {
        if (FTraceTitle)
            setWindowTitle(FTitleBeforeTrace);
        FTraceTitle = false;
    };
    // The recorder is captured as a raw pointer, so it must stay alive as long as FKSVScope can
    // still call these callbacks.
    TScopeRecorder *recorder = FScopeRecorder.get();
    FKSVScope->OnScopeData = [recorder](const TASCIIProcDataObj *c1, const TASCIIProcDataObj *c2,
                                        const TASCIIProcDataObj *c3, const TASCIIProcDataObj *c4) {
        recorder->KSVScopeScopeData(c1, c2, c3, c4);
    };
    FKSVScope->OnTrigger = [recorder] { recorder->MarkTrigger(); };
    // Reported on the writer thread, shown on the window's.
    recorder->OnWriteFailed = [this](const QString &text) {
        // The text is copied into the queued lambda, so it outlives the call on the writer thread;
        // ShowNotice then runs on the window's thread.
        QMetaObject::invokeMethod(this, [this, text] { ShowNotice(text); }, Qt::QueuedConnection);
    };
    connect(FScopeColumn->SaveToFileButton(), &QPushButton::clicked, this, &TKSVMainForm::SaveToFileButtonClick);
    // Both dialogs have the window as parent, so Qt deletes them with it.
    FScopeCursorDlg = new TScopeCursorDlg(this);
    FSaveScopeDataDlg = new TSaveScopeDataDlg(this);
    CreateScopePopupMenu();
    FKSVModProt->SetScope(FKSVScope.get());
}

void TKSVMainForm::CreateScopePopupMenu()
{
    PMScope = new QMenu(PBoxScope);
    PMScope->setObjectName(QStringLiteral("PMScope"));
    // Adds an action with the given object name to the popup and connects it to a member slot of
    // the window.
    auto item = [this](const char *name, const QString &caption, void (TKSVMainForm::*handler)()) {
        QAction *action = PMScope->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, handler);
    };
    item("PMIScopeCursor", QStringLiteral("Scope Cusor Settings"), &TKSVMainForm::PMIScopeCursorClick);
    PMScope->addSeparator();
    item("PMICopyScopeDsp", QStringLiteral("Copy Scope Display"), &TKSVMainForm::PMICopyScopeDspClick);
    item("PMIExportTraces", QStringLiteral("Export Traces as CSV..."), &TKSVMainForm::ExportTracesClick);
    item("PMISaveScopePng", QStringLiteral("Save Scope Display as PNG..."), &TKSVMainForm::SaveScopePngClick);
    PMScope->addSeparator();
    // Reset View is added separately because it calls the scope directly instead of a member slot.
    QAction *reset = PMScope->addAction(QStringLiteral("Reset View"), this, [this] { FKSVScope->ResetView(); });
    reset->setObjectName(QStringLiteral("PMIResetView"));
    reset->setShortcut(Qt::Key_Home); // shown in the menu; the picture itself takes the key
    // With WidgetShortcut, Home is active only while the menu itself has focus, so the action does
    // not take the key from the picture.
    reset->setShortcutContext(Qt::WidgetShortcut);
    // The enabled state is computed again each time the menu opens, so Reset View can be chosen
    // only while the view is zoomed.
    connect(PMScope, &QMenu::aboutToShow, this, [this, reset] { reset->setEnabled(FKSVScope->View().Zoomed()); });
    PMScope->addSeparator();
    item("PMIOpenRecording", QStringLiteral("Open Recording..."), &TKSVMainForm::OpenRecordingClick);
    // Also in the File menu, on every page: without a module the Scope page opens only this way.
    MMIOpenRecording = new QAction(QStringLiteral("Open Recording..."), MenuFile);
    MMIOpenRecording->setObjectName(QStringLiteral("MMIOpenRecording"));
    // Placed just before Print in the File menu, with its own separator.
    MenuFile->insertAction(MMIPrint, MMIOpenRecording);
    MenuFile->insertSeparator(MMIPrint);
    connect(MMIOpenRecording, &QAction::triggered, this, &TKSVMainForm::OpenRecordingClick);
    // Requests are mapped from the picture's local coordinates to the screen before the popup
    // opens there.
    PBoxScope->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(PBoxScope, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PMScope->popup(PBoxScope->mapToGlobal(at)); });
}

// The limits the settings column shows, or what a zoomed channel shows on the screen.
QString TKSVMainForm::VerticalRangeText(int Channel) const
{
    // View() counts channels from 0 while callers pass 1 to 4, hence Channel - 1; an unzoomed
    // channel shows the column's configured limits.
    if (!FKSVScope->View().AmplitudeZoomed(Channel - 1))
        return FScopeColumn->LimitText(Channel, false) + QStringLiteral(" to ") + FScopeColumn->LimitText(Channel, true);
    // A zoomed channel spans ten divisions from its bottom value; with Bottom = -5 and PerDiv = 1
    // the text is "-5 to 5", each number given to six significant digits.
    const TScopeView::TValueWindow window = FKSVScope->ValueWindow(Channel);
    return QString::number(window.Bottom, 'g', 6) + QStringLiteral(" to ") +
           QString::number(window.Bottom + 10 * window.PerDiv, 'g', 6);
}

void TKSVMainForm::ApplyScopeSettings()
{
    FScopeColumn->ApplyScopeSettings();
}

void TKSVMainForm::RefreshCursorInfo(bool Show)
{
    // Reads the cursors' current values from the scope, for callers that have no TCursorInfo of
    // their own.
    TCursorInfo info;
    FKSVScope->GetCursorInfo(info);
    ShowCursorInfo(info, Show);
}

void TKSVMainForm::ShowCursorInfo(const TCursorInfo &Info, bool Show)
{
    const TCursors kinds = FKSVScope->CursorEnable();
    const int channel = FKSVScope->CursorChannel();
    // Status panels 5 and 6 are cleared when Show is false or that cursor kind is off, so a stale
    // read-out never stays on screen.
    SetStatusText(5, Show && kinds.testFlag(ckAmplitude) ? AmplitudeReadout(channel, Info) : QString());
    SetStatusText(6, Show && kinds.testFlag(ckTime) ? TimeReadout(channel, Info) : QString());
    FScopeCursorTable->Refresh(Info, Show);
}

// --- cursors, copy and export -------------------------------------------------------------

void TKSVMainForm::PMIScopeCursorClick()
{
    int channel = FKSVScope->CursorChannel();
    TCursors kinds = FKSVScope->CursorEnable();
    // The dialog edits copies of the channel and the cursor kinds; the scope takes them only when
    // the dialog is accepted.
    if (FScopeCursorDlg->ExecuteCursorDlg(channel, kinds)) {
        FKSVScope->SetCursorChannel(channel);
        FKSVScope->SetCursorEnable(kinds);
    }
    // The read-outs are refreshed whether the dialog was accepted or cancelled.
    RefreshCursorInfo(true);
}

void TKSVMainForm::PMICopyScopeDspClick()
{
    QImage bitmap;
    // Nothing is placed on the clipboard if the scope could not render its picture.
    if (FKSVScope->CopyToBitmap(bitmap))
        QGuiApplication::clipboard()->setImage(bitmap);
}

void TKSVMainForm::ExportTracesClick()
{
    TFileChoice choice;
    choice.Kind = TFileChoice::fcSave;
    choice.Filter = QStringLiteral("CSV (*.csv)");
    choice.DefaultSuffix = QStringLiteral("csv");
    const QString path = TFileChooser::Choose(choice, this);
    // An empty path means the file choice was cancelled.
    if (path.isEmpty())
        return;
    QString reason;
    // The CSV text is built from the scope's traces and encoded as UTF-8; on failure the writer
    // fills reason, which the message then shows.
    if (!TSafeFileWriter::Write(path, TScopeTraceExport::Csv(*FKSVScope).toUtf8(), reason))
        AdvMessageDlg(QStringLiteral("The traces could not be written to %1: %2.").arg(path, reason), mkError, mbOK,
                      this);
}

void TKSVMainForm::SaveScopePngClick()
{
    QImage bitmap;
    // The picture is taken before the file dialog opens, so a failed capture never asks for a file
    // name.
    if (!FKSVScope->CopyToBitmap(bitmap))
        return;
    TFileChoice choice;
    choice.Kind = TFileChoice::fcSave;
    choice.Filter = QStringLiteral("PNG (*.png)");
    choice.DefaultSuffix = QStringLiteral("png");
    const QString path = TFileChooser::Choose(choice, this);
    if (path.isEmpty())
        return;
    QByteArray png;
    // The PNG is encoded into memory first, so the file is written in a single step.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // bitmap.save does not fill reason, so this default text covers an encoding failure; because
    // of the short-circuit, the writer is not called at all in that case.
    QString reason = QStringLiteral("the picture could not be encoded");
    if (!bitmap.save(&buffer, "PNG") || !TSafeFileWriter::Write(path, png, reason))
        AdvMessageDlg(QStringLiteral("The picture could not be written to %1: %2.").arg(path, reason), mkError, mbOK,
                      this);
}

// --- recording ------------------------------------------------------------------------------

// A new file chosen while the scope runs starts with its header.
void TKSVMainForm::SaveToFileButtonClick()
{
    const QString before = FScopeRecorder->FileName();
    FScopeRecorder->SetFileName(FSaveScopeDataDlg->Execute());
    // Recording restarts only if the file name changed while the scope is running; otherwise the
    // header is written when Start is pressed, through OnStarted.
    if (FScopeRecorder->FileName() != before && FKSVScope->RunScope())
        StartRecording();
}

// Start pressed: the scope already runs; a file that cannot be created is reported.
void TKSVMainForm::StartRecording()
{
    QString error;
    // When the file cannot be prepared, no header is written and the error is shown.
    if (!FScopeRecorder->PrepareRecordFile(error)) {
        AdvMessageDlg(error, mkError, mbOK, this);
        return;
    }
    // The header lists the signal names currently chosen in the settings column.
    FScopeRecorder->WriteRecordHeader(FScopeColumn->SignalTexts());
}

// --- recordings opened again ------------------------------------------------------------------

void TKSVMainForm::OpenRecordingClick()
{
    TFileChoice choice;
    choice.Kind = TFileChoice::fcOpen;
    choice.Filter = QStringLiteral("Recordings (*.txt *.csv);;All files (*)");
    const QString path = TFileChooser::Choose(choice, this);
    if (path.isEmpty())
        return;
    TScopeRecordingFile trace;
    bool loaded = false;
    {
        // The busy cursor covers only the load; it is restored before any message box appears.
        TBusyCursor busy;
        loaded = trace.Load(path);
    }
    if (!loaded) {
        AdvMessageDlg(QStringLiteral("The recording %1 could not be opened: %2.").arg(path, trace.Error()), mkError,
                      mbOK, this);
        return;
    }
    NbMain->setCurrentIndex(pgScope); // the page's rules run; no sampling without a module
    FScopeColumn->ShowTrace(trace);
    ShowRecordingTitle(path, trace.RunShown(), trace.RunCount());
    RefreshCursorInfo(true);
    // The scope shows ten divisions, so with a time scale of 1000 per division the window is 10000
    // ms; a 25400 ms recording then gives "covers 25 s: the scope shows its last 10 s".
    const double windowMs = 10.0 * FKSVScope->TimeScalePerDiv();
    if (trace.DurationMs() > windowMs)
        ShowNotice(QStringLiteral("The recording covers %1 s: the scope shows its last %2 s")
                       .arg(qRound(trace.DurationMs() / 1000))
                       .arg(qRound(windowMs / 1000)));
}

void TKSVMainForm::ShowRecordingTitle(const QString &Path, int Run, int Runs)
{
    // If the scope did not take the trace, the title is left unchanged.
    if (!FKSVScope->ShowsTrace())
        return;
    // The plain title is saved only for the first recording; a second one replaces the shown file
    // name instead of adding another suffix.
    if (!FTraceTitle)
        FTitleBeforeTrace = windowTitle();
    FTraceTitle = true;
    QString shown = QFileInfo(Path).fileName();
    // A file holding several runs gets a suffix such as " (run 2 of 3)".
    if (Runs > 1)
        shown += QStringLiteral(" (run %1 of %2)").arg(Run).arg(Runs);
    // With an empty saved title the window shows only the file name.
    setWindowTitle(FTitleBeforeTrace.isEmpty() ? shown : FTitleBeforeTrace + QStringLiteral(" - ") + shown);
}

// --- printing -------------------------------------------------------------------------------

// Distances are those of a 600 dpi page, scaled to the printer's resolution. The picture keeps
// the display's proportions and takes what the page leaves beside the margins, the header and
// the lines below it, in portrait and in landscape.
bool TKSVMainForm::PrintScope(QPrinter &Printer)
{
    QImage bitmap;
    if (!FKSVScope->CopyToBitmap(bitmap))
        return false;
    QPainter canvas;
    if (!canvas.begin(&Printer))
        return false;
    QFont font = canvas.font();
    font.setPointSize(10);
    canvas.setFont(font);
    // All distances are designed for 600 dpi; on a 300 dpi printer scale is 0.5, so px(100)
    // becomes 50 device pixels.
    const double scale = canvas.device()->logicalDpiY() / 600.0;
    auto px = [scale](int design) { return int(design * scale); };
    const int pageWidth = canvas.device()->width();
    const int pageHeight = canvas.device()->height();
    const int h = canvas.fontMetrics().height();
    const int left = px(100);
    // Each line is drawn in a box that reaches from x to the right edge of the page and is two
    // text lines high.
    auto text = [&](int x, int y, const QString &line) {
        canvas.drawText(QRect(x, y, pageWidth - x, 2 * h), Qt::AlignLeft | Qt::AlignTop, line);
    };
    text(left, px(100),
         FApplInfo->ExtCompanyName + QStringLiteral("   - ") + FApplInfo->ExtProductName + QStringLiteral("   - ") +
             QStringLiteral("Oszilloskop Display at: ") +
             QDateTime::currentDateTime().toString(QStringLiteral("ddd, dd.MM.yyyy - hh:mm:ss")));
    // The module line is placed two line heights below the header.
    text(left, px(100) + 2 * h, QStringLiteral("Module: ") + FKSVModProt->ModId());

    const TCursors kinds = FKSVScope->CursorEnable();
    int legendLines = 0;
    // Counts the channels that have a signal; each of them gets one legend line below the picture.
    for (int n = 1; n <= 4; ++n)
        legendLines += !FKSVScope->Channel(n)->Signal().isEmpty();
    // The picture starts at 300 design units, or lower if the four text lines of the header need
    // more room.
    const int top = std::max(px(300), px(100) + 4 * h);
    // Room below the picture: a gap when cursors are on, one line for the time base plus one per
    // legend line, and one spare line; with cursors on and two signals at scale 1 that is 50 + 6h
    // + 2h.
    const int below = (kinds ? px(50) : 0) + 2 * h * (1 + legendLines) + 2 * h;
    // A bottom margin of 100 design units is also left free.
    const QSize room(pageWidth - 2 * left, pageHeight - top - below - px(100));
    // The display is scaled to the largest size that fits the free room while keeping its
    // proportions.
    const QRect picture(QPoint(left, top), bitmap.size().scaled(room, Qt::KeepAspectRatio));
    canvas.drawImage(picture, bitmap);

    int y = picture.bottom();
    if (kinds) {
        TCursorInfo info;
        FKSVScope->GetCursorInfo(info);
        const int channel = FKSVScope->CursorChannel();
        const QString amplitude = kinds.testFlag(ckAmplitude) ? AmplitudeReadout(channel, info) : QString();
        const QString time = kinds.testFlag(ckTime) ? TimeReadout(channel, info) : QString();
        y += px(50);
        // trimmed() removes the joining spaces when only one kind of cursor is on.
        text(left, y, (amplitude + QStringLiteral("   ") + time).trimmed());
    }
    y += 2 * h;
    text(left, y, QStringLiteral("Time base: %1 ms / DIV").arg(FKSVScope->TimeWindow().MsPerDiv, 0, 'g', 6));
    for (int n = 1; n <= 4; ++n) {
        const TKSVSCopeChaSettings *settings = FKSVScope->Channel(n);
        if (settings->Signal().isEmpty())
            continue;
        y += 2 * h;
        // The colour swatch runs from the left margin to x = px(150), and the channel text starts
        // at px(175).
        canvas.fillRect(QRect(QPoint(left, y), QPoint(px(150), y + h)), ColorValueToQColor(settings->Color()));
        text(px(175), y,
             QStringLiteral("Cha.%1: ").arg(n) + settings->Signal() + QStringLiteral("   Vertical range from: ") +
                 VerticalRangeText(n));
    }
    // The result of end() becomes the print result, so a failure to finish the page is reported
    // too.
    return canvas.end();
}
