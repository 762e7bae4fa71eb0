/*
 * A modal firmware update assistant that programs an S-record file through numbered boot loader
 * steps of the engine. In stepwise mode a key typed on the first page unlocks Start, and Start,
 * Erase and Program must follow in that order. The Tag properties of Erase and Cancel record how
 * far the steps have gone. Short mode opens on the main page, and Program runs all steps at once.
 * Every step checks first that the chosen file loads, marks the dialog busy so it cannot be
 * closed, and reports through the red error label or the status line. During the transfer, a
 * progress callback moves the bar and updates a remaining-time estimate.
 */
#include "fwupdatedlg.h"

#include "advmessagedlg.h"
#include "busycursor.h"
#include "filechooser.h"
#include "ksvcommtypes.h"
#include "ksvmodcommprot.h"
#include "srecordfile.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

const QString ErrorText = QStringLiteral("Firmware update could not start! Check port settings or availability of "
                                         "the bootloader. Restart the module and try it again! ");
// The estimate adds this pause for each record still to come.
constexpr int RecordPauseMs = 10;
// Bytes are turned into line time at ten bits each, e.g. at 9600 baud 960 bytes take one second.
constexpr int BitsPerByte = 10;
// Stack indexes of the two pages, in the order the constructor adds them.
constexpr int KeyPage = 0;
constexpr int MainPage = 1;

// The style hint lets Qt fall back to another sans-serif font where Arial is missing.
QFont ArialFont(double points, bool bold = false)
{
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QLabel *ColouredLabel(const QString &text, const QColor &colour, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

void SetTextColour(QLabel *label, const QColor &colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

const QColor Red(Qt::red);
const QColor Green(0, 128, 0);

} // namespace

// Top to bottom: the warning panel, the stacked pages taking all spare height, then the button
// row.
TFWUpdateDlg::TFWUpdateDlg(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FWUpdateDlg"));
    setWindowTitle(QStringLiteral("Firmware update"));
    setFont(ArialFont(8));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(CreateTopPanel());
    // The key page must be added first and the main page second, to match KeyPage and MainPage.
    NbSteps = new QStackedWidget(this);
    NbSteps->setObjectName(QStringLiteral("NbSteps"));
    NbSteps->addWidget(CreateKeyPage());
    NbSteps->addWidget(CreateMainPage());
    layout->addWidget(NbSteps, 1);
    layout->addWidget(CreateButtonPanel());
    setMinimumSize(417, 255);
}

QWidget *TFWUpdateDlg::CreateTopPanel()
{
    auto *panel = new QWidget(this);
    panel->setMinimumHeight(65);
    auto *warning = ColouredLabel(QStringLiteral("Warning!"), Red, panel);
    warning->setFont(ArialFont(22, true));
    warning->setAlignment(Qt::AlignCenter);
    auto *text = new QLabel(QStringLiteral("The execution of firmware update could make the module unusable!!!"), panel);
    text->setFont(ArialFont(10));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    auto *layout = new QVBoxLayout(panel);
    layout->addWidget(warning);
    layout->addWidget(text);
    return panel;
}

QWidget *TFWUpdateDlg::CreateKeyPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("Key"));
    LBoxKey = new QListWidget(page);
    LBoxKey->setObjectName(QStringLiteral("LBoxKey"));
    LBoxKey->setFont(ArialFont(14));
    LBoxKey->setSelectionMode(QAbstractItemView::NoSelection);
    QPalette palette = LBoxKey->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    palette.setColor(QPalette::Text, Green);
    LBoxKey->setPalette(palette);
    // Four lines, with the prompt third and indented by spaces, centre the message in the list
    // without a layout.
    LBoxKey->addItems({QString(), QString(), QString(20, u' ') + QStringLiteral("please enter security key"), QString()});
    // The filter catches every key press on the list before the list can use it.
    LBoxKey->installEventFilter(this);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(LBoxKey);
    return page;
}

QWidget *TFWUpdateDlg::CreateMainPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("Main"));
    auto *caption = new QLabel(QStringLiteral("Selected Firmware"), page);
    LEditFirmware = new QLineEdit(page);
    LEditFirmware->setObjectName(QStringLiteral("LEditFirmware"));
    LEditFirmware->setReadOnly(true);
    // Reached by tabbing (also when a disabled button hands on the focus) it would show the
    // whole path selected.
    LEditFirmware->setFocusPolicy(Qt::ClickFocus);
    caption->setBuddy(LEditFirmware);
    BtnSelectFile = new QToolButton(page);
    BtnSelectFile->setObjectName(QStringLiteral("BtnSelectFile"));
    BtnSelectFile->setText(QStringLiteral("..."));
    BtnSelectFile->setToolTip(QStringLiteral("Select firmware file"));
    connect(BtnSelectFile, &QToolButton::clicked, this, &TFWUpdateDlg::BtnSelectFileClick);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(LEditFirmware, 1);
    fileRow->addWidget(BtnSelectFile);

    LabelError = ColouredLabel(ErrorText, Red, page);
    LabelError->setObjectName(QStringLiteral("LabelError"));
    LabelError->setWordWrap(true);
    LabelStatus = ColouredLabel(QString(), Green, page);
    LabelStatus->setObjectName(QStringLiteral("LabelStatus"));
    LabelRemaining = new QLabel(page);
    LabelRemaining->setObjectName(QStringLiteral("LabelRemaining"));
    ProgressBar = new QProgressBar(page);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setTextVisible(false);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(caption);
    layout->addLayout(fileRow);
    layout->addWidget(LabelError);
    layout->addWidget(LabelStatus);
    layout->addStretch();
    layout->addWidget(LabelRemaining);
    layout->addWidget(ProgressBar);
    return page;
}

QWidget *TFWUpdateDlg::CreateButtonPanel()
{
    auto *panel = new QWidget(this);
    panel->setMinimumHeight(55);
    auto *layout = new QHBoxLayout(panel);
    // Every button goes into the row in creation order, ahead of the stretch added afterwards, and
    // none is auto-default, so Enter starts no step by accident.
    const auto button = [this, panel, layout](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, panel);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        b->setMinimumSize(89, 25);
        layout->addWidget(b);
        return b;
    };
    BtnStart = button("FWBtnStart", QStringLiteral("Start"));
    BtnErase = button("FWBtnErase", QStringLiteral("Erase"));
    BtnProgram = button("FWBtnProgram", QStringLiteral("Program"));
    BtnCancel = button("FWBtnCancel", QStringLiteral("Cancel"));
    layout->addStretch();
    connect(BtnStart, &QPushButton::clicked, this, &TFWUpdateDlg::BtnStartClick);
    connect(BtnErase, &QPushButton::clicked, this, &TFWUpdateDlg::BtnEraseClick);
    connect(BtnProgram, &QPushButton::clicked, this, &TFWUpdateDlg::BtnProgramClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TFWUpdateDlg::BtnCancelClick);
    return panel;
}

int TFWUpdateDlg::Tag(const QPushButton *Button)
{
    // A button whose "Tag" property was never set gives 0, the same as a cleared tag.
    return Button->property("Tag").toInt();
}

void TFWUpdateDlg::SetTag(QPushButton *Button, int Tag)
{
    Button->setProperty("Tag", Tag);
}

void TFWUpdateDlg::ProcessMessages()
{
    // Runs pending events once, so labels and the cursor are drawn before a blocking engine call.
    QCoreApplication::processEvents();
}

bool TFWUpdateDlg::FileExists() const
{
    // Only a regular file counts; an empty name or a folder does not.
    return !FFileName.isEmpty() && QFileInfo(FFileName).isFile();
}

// The whole file is read and checked before the boot loader is asked for anything: a file
// that could never be programmed must not cost the module its application.
bool TFWUpdateDlg::FileUsable()
{
    if (FFileName.isEmpty()) {
        AdvMessageDlg(QStringLiteral("Choose the firmware file first: the flash is only erased for a file that "
                                     "can be programmed."),
                      mkError, mbOK, this);
        return false;
    }
    TSRecordFile file;
    if (file.Load(FFileName))
        return true;
    AdvMessageDlg(file.Error(), mkError, mbOK, this);
    return false;
}

bool TFWUpdateDlg::RunAssistant(TKSVModCommProt *Engine, const QString &PresetFile, bool ShortMode)
{
    // Every run starts from scratch: no file, no tags, no progress display and the first button
    // texts, even when the same dialog is run again.
    FEngine = Engine;
    FFileName.clear();
    LEditFirmware->clear();
    FShortMode = ShortMode;
    FApplicationStarted = false;
    // Both tags go back to 0: no erase done, and no boot loader to leave on Cancel.
    SetTag(BtnErase, 0);
    SetTag(BtnCancel, 0);
    BtnCancel->setEnabled(true);
    BtnSelectFile->setEnabled(true);
    ProgressBar->hide();
    LabelRemaining->hide();
    // The extension is compared exactly: "X.S19" is not taken.
    if (PresetFile.endsWith(QLatin1String(".s19")) && QFileInfo(PresetFile).isFile()) {
        FFileName = PresetFile;
        LEditFirmware->setText(PresetFile);
        LEditFirmware->setCursorPosition(int(PresetFile.size()));
    }
    LabelError->hide();
    SetTextColour(LabelStatus, Green);
    LabelStatus->hide();
    BtnCancel->setText(QStringLiteral("Cancel"));
    // Without an engine the dialog is reset but never shown.
    if (!Engine)
        return false;
    BtnStart->setVisible(!ShortMode);
    BtnErase->setVisible(!ShortMode);
    if (ShortMode) {
        NbSteps->setCurrentIndex(MainPage);
        // In short mode Program is usable at once when the preset file exists, since no Start or
        // Erase step comes first.
        BtnProgram->setEnabled(FileExists());
    } else {
        BtnStart->setEnabled(false);
        BtnErase->setEnabled(false);
        BtnProgram->setEnabled(false);
        // Stepwise, every step button is locked until the key page is passed.
        NbSteps->setCurrentIndex(KeyPage);
    }
    // Returns true after the dialog closes whether or not the firmware was programmed;
    // FApplicationStarted holds the outcome.
    exec();
    return true;
}

void TFWUpdateDlg::showEvent(QShowEvent *Event)
{
    QDialog::showEvent(Event);
    // Focus goes to the list in stepwise mode so the key goes to it, and to Program in short mode.
    if (FShortMode)
        BtnProgram->setFocus();
    else
        LBoxKey->setFocus();
}

bool TFWUpdateDlg::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == LBoxKey && Event->type() == QEvent::KeyPress) {
        // Every key press on the list is consumed, so it is the whole key input there and never
        // moves the list.
        KeyListKeyPress(static_cast<QKeyEvent *>(Event)->keyCombination());
        return true;
    }
    return QDialog::eventFilter(Watched, Event);
}

void TFWUpdateDlg::KeyListKeyPress(const QKeyCombination &Key)
{
    // Modifiers count, since the whole combination is compared; any other key locks Start again.
    const bool unlocked = Key == UnlockChord();
    BtnStart->setEnabled(unlocked);
    if (unlocked) {
        NbSteps->setCurrentIndex(MainPage);
        BtnStart->setFocus();
    }
}

void TFWUpdateDlg::BtnSelectFileClick()
{
    TFileChoice choice;
    choice.Kind = TFileChoice::fcOpen;
    const QString folder = QFileInfo(FFileName).absolutePath();
    // Opens in the current file's folder while that folder exists, otherwise in the application's
    // folder.
    choice.Dir = !FFileName.isEmpty() && QFileInfo(folder).isDir() ? folder : QCoreApplication::applicationDirPath();
    choice.Filter = TFileChooser::FilterFromPairs(FirmwareFileFilter());
    choice.DefaultSuffix = QStringLiteral("s19");
    const QString file = TFileChooser::Choose(choice, this);
    if (file.isEmpty())
        return;
    const bool exists = QFileInfo(file).isFile();
    // The chosen path is set first because FileUsable loads FFileName.
    if (exists)
        FFileName = file;
    // A missing or unloadable file clears the choice entirely, so no step can use a file that was
    // rejected.
    if (!exists || !FileUsable()) {
        LEditFirmware->clear();
        FFileName.clear();
        BtnProgram->setEnabled(false); // nothing to program any more
        return;
    }
    LEditFirmware->setText(file);
    LEditFirmware->setCursorPosition(int(file.size()));
    FFileName = file;
    // Stepwise, Program opens only after a successful erase (Erase tag 1); in short mode at once.
    BtnProgram->setEnabled(Tag(BtnErase) == 1 || FShortMode);
    BtnProgram->setFocus();
}

// While a step or the transfer runs the dialog cannot be closed and the file stays as chosen.
void TFWUpdateDlg::SetBusy(bool Busy)
{
    // reject() reads FBusy, so Escape and the close button do nothing while it is set.
    FBusy = Busy;
    BtnSelectFile->setEnabled(!Busy);
}

void TFWUpdateDlg::BtnStartClick()
{
    // Start may run without a file chosen; only a chosen file must load.
    if (!FFileName.isEmpty() && !FileUsable())
        return;
    BtnCancel->setEnabled(false);
    LabelError->hide();
    SetBusy(true);
    TBusyCursor busy;
    ProcessMessages();
    // The first step, the one that enters the boot loader; BtnCancel tag 1 from here on makes
    // Cancel run step 1 before closing.
    const bool ok = FEngine->BootloaderStep(0);
    BtnErase->setEnabled(ok);
    if (ok)
        SetTag(BtnCancel, 1);
    busy.Restore();
    SetBusy(false);
    BtnCancel->setEnabled(true);
    // Start stays available only after a failure, and the error label shows exactly then.
    BtnStart->setEnabled(!ok);
    LabelError->setVisible(BtnStart->isEnabled());
    // Focus moves only when the dialog is the active window, so it is not taken from another
    // window.
    if (isActiveWindow())
        BtnErase->setFocus();
}

void TFWUpdateDlg::BtnEraseClick()
{
    // Checked again before erasing, since the file may have changed on disk since it was chosen.
    if (!FileUsable())
        return;
    TBusyCursor busy;
    SetBusy(true);
    BtnCancel->setEnabled(false);
    BtnErase->setEnabled(false);
    if (FEngine->BootloaderStep(2)) {
        // Tag 1 lets Program open once a file is chosen later as well.
        SetTag(BtnErase, 1);
        BtnProgram->setEnabled(FileExists());
        BtnProgram->setFocus();
    } else {
        // After a failed erase, Erase can be pressed again; Program stays as it was.
        BtnErase->setEnabled(true);
    }
    busy.Restore();
    SetBusy(false);
    BtnCancel->setEnabled(true);
}

void TFWUpdateDlg::BtnProgramClick()
{
    if (FShortMode)
        ProgramShort();
    else
        ProgramStepwise();
}

void TFWUpdateDlg::ProgramStepwise()
{
    BtnProgram->setEnabled(false);
    SetBusy(true);
    // Step 3 precedes the transfer; the send and step 1 run only when it succeeds.
    if (FEngine->BootloaderStep(3)) {
        ProgressBar->show();
        TBusyCursor busy;
        BtnCancel->setEnabled(false);
        if (SendFirmware()) {
            if (FEngine->BootloaderStep(1)) {
                FApplicationStarted = true;
                BtnCancel->setText(QStringLiteral("Finish"));
                // The application has been started, so the tag is cleared and Finish just closes.
                SetTag(BtnCancel, 0);
            } else {
                BtnCancel->setText(QStringLiteral("Cancel"));
            }
        } else {
            ShowStatus(QStringLiteral("programming failed!"), true);
        }
        BtnCancel->setEnabled(true);
        BtnCancel->setFocus();
        ProgressBar->hide();
        LabelRemaining->hide();
    }
    SetBusy(false);
}

// Ready only when the boot loader reported the file programmed and the application runs; every
// failure keeps the dialog open with a red status.
void TFWUpdateDlg::ProgramShort()
{
    if (!FileUsable())
        return;
    BtnProgram->setEnabled(false);
    LabelError->hide();
    LabelStatus->hide();
    BtnCancel->setText(QStringLiteral("Cancel"));
    SetBusy(true);
    TBusyCursor busy;
    ProcessMessages();
    BtnCancel->setEnabled(false);
    ShowStatus(QStringLiteral("starting!"));
    bool done = false;
    // Steps 0, 2, 3, then 1 run in that order; && stops before step 3 when step 2 fails.
    if (FEngine->BootloaderStep(0)) {
        ShowStatus(QStringLiteral("erasing!"));
        bool programmed = false;
        if (FEngine->BootloaderStep(2) && FEngine->BootloaderStep(3)) {
            ShowStatus(QStringLiteral("programming!"));
            ProgressBar->show();
            programmed = SendFirmware();
            ProgressBar->hide();
            LabelRemaining->hide();
            ShowStatus(programmed ? QStringLiteral("Ready!") : QStringLiteral("programming failed!"), !programmed);
        } else {
            ShowStatus(QStringLiteral("erasing failed!"), true);
        }
        // Tried whenever the boot loader was entered, so a failed erase leaves the module usable.
        const bool started = FEngine->BootloaderStep(1);
        if (!started)
            ShowStatus(QStringLiteral("checksum error!"), true);
        FApplicationStarted = started;
        // Closing requires both: a module programmed but not started, or started without a new
        // program, stays open.
        done = started && programmed;
    } else {
        LabelError->show();
    }
    busy.Restore();
    SetBusy(false);
    if (done) {
        LabelStatus->hide();
        // done() closes directly and avoids the overridden reject(), which calls Cancel's step 1
        // when its tag is 1.
        QDialog::done(Accepted);
        return;
    }
    // After a failure, everything is back for another try with Program focused.
    BtnCancel->setEnabled(true);
    BtnProgram->setEnabled(true);
    BtnProgram->setFocus();
}

void TFWUpdateDlg::ShowStatus(const QString &Text, bool Error)
{
    // Red for errors and green otherwise, set on every call, since one label shows both.
    SetTextColour(LabelStatus, Error ? Red : Green);
    LabelStatus->setText(Text);
    LabelStatus->show();
    // Drawn at once, because the next boot loader step blocks until it returns.
    ProcessMessages();
}

// The transfer lets the event loop run (the engine does so between bytes), so the bar moves
// and the window repaints; the disabled buttons and SetBusy keep the user's input harmless.
bool TFWUpdateDlg::SendFirmware()
{
    // Builds the offsets of each line end in file order: a CR, or an LF not preceded by a CR, so
    // CR LF counts once. The list is sorted ascending, as lower_bound needs.
    FRecordEnds.clear();
    TSRecordFile file;
    if (file.Load(FFileName)) {
        const QByteArray &data = file.Content();
        for (qsizetype i = 0; i < data.size(); ++i)
            if (data[i] == '\r' || (data[i] == '\n' && (i == 0 || data[i - 1] != '\r')))
                FRecordEnds << i;
    }
    // A range of 0..1 keeps the bar empty, not busy, until the first progress call.
    ProgressBar->setRange(0, 1);
    ProgressBar->setValue(0);
    LabelRemaining->show();
    return FEngine->SendFirmwareFile(FFileName, [this](int done, int total) {
        // A total of 0 would give Qt's busy bar, so the range is at least 1.
        ProgressBar->setRange(0, std::max(total, 1));
        ProgressBar->setValue(done);
        ShowRemainingTime(done, total);
    });
}

// The line time of the bytes still to send plus the pause after each record still to come.
void TFWUpdateDlg::ShowRemainingTime(int Done, int Total)
{
    // The engine's baud rate is an index into ModBaudrates; the divisor below is at least 1 so a
    // rate of 0 cannot divide by zero.
    const int rate = ModBaudrates[FEngine->BaudRate()];
    // Counts the record ends at or after Done, taken as the records still to send.
    const auto recordsLeft = FRecordEnds.end() - std::lower_bound(FRecordEnds.begin(), FRecordEnds.end(), Done);
    // Example: 9600 bytes left at 9600 baud give 10 s, and 50 records left add 0.5 s, so 10.5 s.
    const double seconds = double(Total - Done) * BitsPerByte / std::max(rate, 1) + recordsLeft * RecordPauseMs / 1000.0;
    const int whole = int(std::ceil(seconds));
    // Rounded up to whole seconds, then minutes and two-digit seconds: 10.5 s shows "0:11", 75 s
    // shows "1:15".
    LabelRemaining->setText(QStringLiteral("Remaining time: %1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0')));
}

void TFWUpdateDlg::BtnCancelClick()
{
    // Tag 1 means the boot loader was entered and the application not yet started; step 1 is tried
    // before closing so the module is not left in the boot loader.
    if (Tag(BtnCancel) == 1) {
        TBusyCursor busy;
        SetBusy(true);
        FApplicationStarted = FEngine->BootloaderStep(1);
        SetBusy(false);
    }
    // QDialog's reject is called, not this class's, to skip its busy check, which would otherwise
    // stop the close.
    QDialog::reject();
}

// Escape and the window's close button act as Cancel, and only when Cancel could be pressed.
void TFWUpdateDlg::reject()
{
    // Busy or Cancel disabled means a step is running; the close request is then ignored, not
    // queued.
    if (FBusy || !BtnCancel->isEnabled())
        return;
    BtnCancelClick();
}
