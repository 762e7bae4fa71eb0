/*
 * Builds the settings column of the scope (four channel groups with signal, lower and upper limit
 * and a colour swatch, then time scale, start and stop, and trigger) and turns the user's edits
 * into calls on TKSVScope and its channel settings. Invalid entries are put back to a fallback or
 * to the last range that could be drawn, kept in FGoodMin and FGoodMax, with the box's signals
 * blocked so the change handlers do not run again. Showing a trace from a file saves the signal
 * texts in FSignalTextsBeforeTrace, fits time scale and ranges to the trace, and TraceEnded puts
 * the texts back. Trigger edits pass through ApplyTrigger, which pushes only settings that differ.
 */
#include "scopesettingscolumn.h"

#include "advmessagedlg.h"
#include "colorvalue.h"
#include "dropdowncombobox.h"
#include "ksv500optionsdlg.h"
#include "ksvscope.h"
#include "ksvscopechasettings.h"
#include "namedwidget.h"
#include "scoperecordingfile.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QSpinBox>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The entry for "no signal"; it stays first in every signal list.
const QString NoSignal = QStringLiteral("---");
const QStringList LowerItems = {"0", "-10", "-20", "-25", "-50", "-75", "-100"};
const QStringList UpperItems = {"0", "10", "20", "25", "50", "75", "100", "200", "500", "1000", "2000", "5000"};
const QStringList TimeScaleItems = {"100", "200", "500", "1000", "2000", "5000", "10000"};
// A limit typed by hand outside -30000 … 30000 is replaced by the box's fallback.
constexpr int LimitRange = 30000;
// The longest time scale a trace read from a file gets: ten minutes across the grid.
constexpr int MaxTraceTimeScale = 60000;
// Frame periods of the picture: as designed, and with the display option "Smooth" (25 frames/s).
constexpr int DesignRefreshMs = 250;
constexpr int SmoothRefreshMs = 40;

// An editable box that never adds typed text to its items; it starts on the item equal to text, or
// on none when text is not an item.
TDropDownComboBox *LimitCombo(const QString &name, const QStringList &items, const QString &text, QWidget *parent)
{
    auto *combo = Named(new TDropDownComboBox(parent), name);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(items);
    combo->setCurrentIndex(int(items.indexOf(text)));
    // All items visible without scrolling.
    combo->OnDropDown = [](TDropDownComboBox *sender) { sender->setMaxVisibleItems(sender->count()); };
    return combo;
}

} // namespace

TScopeSettingsColumn::TScopeSettingsColumn(TKSVScope *Scope, QWidget *Parent) : QWidget(Parent), FScope(Scope)
{
    // The notebook keeps its one page "Customer"; the page is never changed.
    auto *notebook = Named(new QStackedWidget(this), QStringLiteral("NBScopeSettings"));
    auto *customer = Named(new QWidget(notebook), QStringLiteral("Customer"));
    notebook->addWidget(customer);

    auto *vertical = Named(new QGroupBox(QStringLiteral("Vertical"), customer), QStringLiteral("GBoxVertical"));
    auto *verticalLayout = new QVBoxLayout(vertical);
    verticalLayout->setContentsMargins(4, 4, 4, 4);
    // Channel groups 1 to 4 fill index 0 to 3 of FSignal, FMin, FMax and FShape.
    for (int n = 1; n <= 4; ++n)
        verticalLayout->addWidget(CreateChannelGroup(n));

    auto *layout = new QVBoxLayout(customer);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(vertical);
    layout->addWidget(CreateHorizontalGroup());
    layout->addWidget(CreateScopeGroup());
    layout->addWidget(CreateTriggerGroup());
    layout->addStretch();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(notebook);
}

QWidget *TScopeSettingsColumn::CreateChannelGroup(int Channel)
{
    auto *group = Named(new QGroupBox(QStringLiteral("Channel %1").arg(Channel)), QStringLiteral("GBoxCh%1").arg(Channel));
    // Zero-based index into the arrays; Channel itself stays one-based, as FScope->Channel
    // expects.
    const int i = Channel - 1;
    FSignal[size_t(i)] = Named(new TDropDownComboBox(group), QStringLiteral("CBCh%1CustSignal").arg(Channel));
    TDropDownComboBox *signal = FSignal[size_t(i)];
    signal->setEditable(true);
    // Editable but read-only, so setEditText can show any name (such as one from a trace) while
    // the user can only pick from the list.
    signal->lineEdit()->setReadOnly(true); // chosen from the list only
    signal->setInsertPolicy(QComboBox::NoInsert);
    signal->addItem(NoSignal);
    // The items are rebuilt on each drop-down from the signals not yet taken.
    signal->OnDropDown = [this](TDropDownComboBox *sender) { CBChCustSignalDropDown(sender); };
    connect(signal, &QComboBox::activated, this, [this, Channel] { CBChCustSignalChange(Channel); });

    FMin[size_t(i)] = LimitCombo(QStringLiteral("CBCh%1CustMin").arg(Channel), LowerItems, "-100", group);
    FMax[size_t(i)] = LimitCombo(QStringLiteral("CBCh%1CustMax").arg(Channel), UpperItems, "100", group);
    // A limit takes effect when chosen from the list or when its entry is finished.
    for (TDropDownComboBox *combo : {FMin[size_t(i)], FMax[size_t(i)]}) {
        // The filter keeps all but a few keys out of the limit boxes; see eventFilter.
        combo->lineEdit()->installEventFilter(this);
        connect(combo, &QComboBox::activated, this, [this, combo] { CBChCustScaleChange(combo); });
        connect(combo->lineEdit(), &QLineEdit::editingFinished, this, [this, combo] { CBChCustScaleChange(combo); });
    }

    FShape[size_t(i)] = Named(new QLabel(group), QStringLiteral("ShapeCustCha%1Col").arg(Channel));
    FShape[size_t(i)]->setFixedSize(16, 16);
    // Needs FShape[i] to exist already; the colour comes from the channel settings in FScope.
    SetShapeColor(i);

    auto *form = new QFormLayout(group);
    form->setVerticalSpacing(2); // the column fits a 768 pixel screen with the status bar
    form->setContentsMargins(4, 2, 4, 2);
    auto *signalRow = new QHBoxLayout;
    signalRow->addWidget(signal, 1);
    signalRow->addWidget(FShape[size_t(i)]);
    form->addRow(QStringLiteral("Signal"), signalRow);
    form->addRow(QStringLiteral("Lower Limit"), FMin[size_t(i)]);
    form->addRow(QStringLiteral("Upper Limit"), FMax[size_t(i)]);
    return group;
}

QWidget *TScopeSettingsColumn::CreateHorizontalGroup()
{
    auto *group = Named(new QGroupBox(QStringLiteral("Horizontal")), QStringLiteral("GBoxHorizontal"));
    FTimeScale = Named(new QComboBox(group), QStringLiteral("CBCustTimeScale"));
    FTimeScale->setEditable(true);
    FTimeScale->setInsertPolicy(QComboBox::NoInsert);
    FTimeScale->addItems(TimeScaleItems);
    // 1000 ms per division at start, the same value CBCustTimeScaleChange falls back to.
    FTimeScale->setCurrentIndex(int(TimeScaleItems.indexOf("1000")));
    connect(FTimeScale, &QComboBox::activated, this, &TScopeSettingsColumn::CBCustTimeScaleChange);
    connect(FTimeScale->lineEdit(), &QLineEdit::editingFinished, this, &TScopeSettingsColumn::CBCustTimeScaleChange);
    auto *layout = new QVBoxLayout(group);
    layout->addWidget(new QLabel(QStringLiteral("Time Scale [ms / Div]"), group));
    layout->addWidget(FTimeScale);
    return group;
}

QWidget *TScopeSettingsColumn::CreateScopeGroup()
{
    auto *group = Named(new QGroupBox(QStringLiteral("Scope")), QStringLiteral("GBoxScopeRun"));
    FBtnStart = Named(new QPushButton(QStringLiteral("Start"), group), QStringLiteral("BtnStart"));
    FBtnStop = Named(new QPushButton(QStringLiteral("Stop"), group), QStringLiteral("BtnStop"));
    // Enabled only while the scope runs; BtnStartClick and BtnStopClick swap the two buttons.
    FBtnStop->setEnabled(false);
    FSaveToFileButton = Named(new QPushButton(QStringLiteral("Save To File..."), group), QStringLiteral("SaveToFileButton"));
    // Checked at start but otherwise unused; not shown.
    FTimeGridEdit = Named(new QLineEdit(QStringLiteral("20"), group), QStringLiteral("TimeGridEdit"));
    FTimeGridEdit->hide();
    connect(FBtnStart, &QPushButton::clicked, this, &TScopeSettingsColumn::BtnStartClick);
    connect(FBtnStop, &QPushButton::clicked, this, &TScopeSettingsColumn::BtnStopClick);
    auto *layout = new QGridLayout(group);
    layout->addWidget(FBtnStart, 0, 0);
    layout->addWidget(FBtnStop, 0, 1);
    layout->addWidget(FSaveToFileButton, 1, 0, 1, 2);
    return group;
}

QWidget *TScopeSettingsColumn::CreateTriggerGroup()
{
    auto *group = Named(new QGroupBox(QStringLiteral("Trigger")), QStringLiteral("GBoxTrigger"));
    FTrigChannel = Named(new QComboBox(group), QStringLiteral("CBTrigChannel"));
    FTrigChannel->addItems({"Channel 1", "Channel 2", "Channel 3", "Channel 4"});
    FTrigEdge = Named(new QComboBox(group), QStringLiteral("CBTrigEdge"));
    FTrigEdge->addItems({"Rising", "Falling", "Either"});
    FTrigLevel = Named(new QLineEdit(QStringLiteral("0"), group), QStringLiteral("EdtTrigLevel"));
    auto *validator = new QDoubleValidator(FTrigLevel);
    validator->setLocale(QLocale::c());
    FTrigLevel->setValidator(validator);
    FTrigLevel->setToolTip(QStringLiteral("Level in the units of the trigger channel"));
    FTrigPre = Named(new QSpinBox(group), QStringLiteral("SEdTrigPre"));
    FTrigPre->setRange(0, 90);
    FTrigPre->setSingleStep(10);
    FTrigPre->setValue(10);
    FTrigPre->setSuffix(QStringLiteral(" %"));
    FTrigPre->setToolTip(QStringLiteral("Share of the picture before the trigger point"));
    FTrigMode = Named(new QComboBox(group), QStringLiteral("CBTrigMode"));
    FTrigMode->addItems({"Off", "Normal", "Single"});
    FBtnArm = Named(new QPushButton(QStringLiteral("Arm"), group), QStringLiteral("BtnArm"));
    // ApplyTrigger enables Arm for every mode but Off.
    FBtnArm->setEnabled(false);
    FTrigState = Named(new QLabel(group), QStringLiteral("LblTrigState"));

    connect(FTrigChannel, &QComboBox::activated, this, &TScopeSettingsColumn::ApplyTrigger);
    connect(FTrigEdge, &QComboBox::activated, this, &TScopeSettingsColumn::ApplyTrigger);
    connect(FTrigMode, &QComboBox::activated, this, &TScopeSettingsColumn::ApplyTrigger);
    connect(FTrigLevel, &QLineEdit::editingFinished, this, &TScopeSettingsColumn::ApplyTrigger);
    connect(FTrigPre, &QSpinBox::editingFinished, this, &TScopeSettingsColumn::ApplyTrigger);
    // An edit can fire both signals; ApplyTrigger returns early when nothing changed, so the
    // second call does nothing.
    connect(FTrigPre, &QSpinBox::valueChanged, this, &TScopeSettingsColumn::ApplyTrigger);
    connect(FBtnArm, &QPushButton::clicked, this, &TScopeSettingsColumn::BtnArmClick);
    // These scope callbacks carry captures and the end of a trace back to this column.
    FScope->OnTriggerCaptured = [this](bool stopped) { TriggerCaptured(stopped); };
    FScope->OnTraceEnded = [this] { TraceEnded(); };

    auto *layout = new QGridLayout(group);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setVerticalSpacing(2);
    layout->addWidget(FTrigChannel, 0, 0);
    layout->addWidget(FTrigEdge, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("Level"), group), 1, 0);
    layout->addWidget(FTrigLevel, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("Pre-trigger"), group), 2, 0);
    layout->addWidget(FTrigPre, 2, 1);
    layout->addWidget(FTrigMode, 3, 0);
    layout->addWidget(FBtnArm, 3, 1);
    layout->addWidget(FTrigState, 4, 0, 1, 2);
    return group;
}

void TScopeSettingsColumn::ApplyTrigger()
{
    TTriggerSettings settings;
    settings.Channel = FTrigChannel->currentIndex();
    // Edge and mode are combo indices cast to the enums, so the item order must follow the enum
    // order (item 0 of the mode box is trOff).
    settings.Edge = TTriggerEdge(FTrigEdge->currentIndex());
    // Text that is no number gives 0.
    settings.Level = QLocale::c().toDouble(FTrigLevel->text());
    settings.PreTriggerPercent = FTrigPre->value();
    settings.Mode = TTriggerMode(FTrigMode->currentIndex());
    const TTriggerSettings before = FScope->Trigger();
    // Unchanged settings leave the Arm button and the state text as they are.
    if (before.Channel == settings.Channel && before.Edge == settings.Edge && before.Level == settings.Level &&
        before.PreTriggerPercent == settings.PreTriggerPercent && before.Mode == settings.Mode)
        return;
    FScope->SetTrigger(settings);
    FBtnArm->setEnabled(settings.Mode != trOff);
    // "Waiting" is shown only while the scope runs; when stopped or with the trigger off the state
    // text is cleared.
    const bool waiting = settings.Mode != trOff && FScope->RunScope();
    ShowTriggerState(waiting ? QStringLiteral("Waiting for trigger") : QString());
}

// Arm starts the scope when it is stopped; Start arms as well.
void TScopeSettingsColumn::BtnArmClick()
{
    // Applies the edits first, so the mode checked below is what the boxes show.
    ApplyTrigger();
    if (FScope->Trigger().Mode == trOff)
        return;
    if (!FScope->RunScope()) {
        // BtnStartClick arms the trigger itself, so nothing is left to do here.
        BtnStartClick();
        return;
    }
    FScope->ArmTrigger();
    ShowTriggerState(QStringLiteral("Waiting for trigger"));
}

void TScopeSettingsColumn::TriggerCaptured(bool Stopped)
{
    if (OnCaptured)
        OnCaptured();
    if (!Stopped) {
        ShowTriggerState(QStringLiteral("Captured, waiting for the next trigger"));
        return;
    }
    ShowTriggerState(QStringLiteral("Captured (single)"));
    // A single capture has ended; Stop runs only while the scope still counts as running, that is
    // while the Stop button is enabled.
    if (FBtnStop->isEnabled())
        BtnStopClick();
}

void TScopeSettingsColumn::ShowTriggerState(const QString &Text)
{
    FTrigState->setText(Text);
}

// --- signals ----------------------------------------------------------------------------

void TScopeSettingsColumn::KSVScopeProcessDataChanged(const QStringList &ProcessPara)
{
    for (TDropDownComboBox *combo : FSignal) {
        // Blocked so clearing and refilling the box fires no change handler; only the combos are
        // reset here.
        const QSignalBlocker quiet(combo);
        combo->clear();
        combo->addItem(NoSignal);
        combo->setCurrentIndex(0);
    }
    FScopeSignalNames = ProcessPara;
    if (FScope->ShowsTrace())
        FSignalTextsBeforeTrace = QStringList(int(FSignal.size()), NoSignal);
}

// The list offers every process value not shown on a channel (this one included), so a value
// is on one channel at most.
void TScopeSettingsColumn::CBChCustSignalDropDown(TDropDownComboBox *Sender)
{
    const QString current = Sender->currentText();
    // With names A, B and C, channel 2 on B and this box on A, the list is "---", C; the box still
    // shows A through setEditText.
    QStringList items = QStringList{NoSignal} + FScopeSignalNames;
    for (const TDropDownComboBox *combo : FSignal) {
        const QString shown = combo->currentText();
        // "---" and empty texts are never removed.
        if (!shown.isEmpty() && shown != items.first())
            items.removeAll(shown);
    }
    const QSignalBlocker quiet(Sender);
    Sender->clear();
    Sender->addItems(items);
    // No item selected, so the edit text alone shows the current value.
    Sender->setCurrentIndex(-1);
    Sender->setEditText(current);
    Sender->setMaxVisibleItems(int(items.size()));
}

void TScopeSettingsColumn::CBChCustSignalChange(int Channel)
{
    TDropDownComboBox *combo = FSignal[size_t(Channel - 1)];
    // A text that is not an item is turned into "---".
    if (combo->findText(combo->currentText()) < 0) {
        const QSignalBlocker quiet(combo);
        combo->setEditText(NoSignal);
    }
    const QString text = combo->currentText();
    if (FScope->ShowsTrace())
        FSignalTextsBeforeTrace[Channel - 1] = text; // chosen for sampling again
    // Only names of the current process data reach the channel; "---" becomes an empty signal.
    const bool known = FScopeSignalNames.contains(text);
    FScope->Channel(Channel)->SetSignal(known ? text : QString());
    // A new signal always starts with the range 0 … 100.
    ResetRange(Channel - 1);
}

// --- a trace read from a file --------------------------------------------------------------

void TScopeSettingsColumn::ShowTrace(const TScopeRecordingFile &Trace)
{
    // A running scope is stopped before the trace replaces its picture.
    if (FScope->RunScope())
        BtnStopClick();
    // Saved only when no trace is shown yet, so a second trace does not overwrite the texts of the
    // sampling signals.
    if (!FScope->ShowsTrace())
        FSignalTextsBeforeTrace = SignalTexts();
    FitTimeScale(Trace.DurationMs());
    FScope->ShowTrace(Trace);
    for (int n = 1; n <= 4; ++n) {
        const QString name = FScope->Channel(n)->Signal();
        const QSignalBlocker quiet(FSignal[size_t(n - 1)]);
        // The boxes show the signals the scope took over from the trace, without running the
        // change handler.
        FSignal[size_t(n - 1)]->setEditText(name.isEmpty() ? NoSignal : name);
    }
    for (const TRecordedChannel &channel : Trace.Channels()) {
        const auto [low, high] = std::minmax_element(
            channel.Samples.begin(), channel.Samples.end(),
            [](const TRecordedSample &a, const TRecordedSample &b) { return a.Value < b.Value; });
        // The range is fitted on the values divided by the channel's factor, which is taken as at
        // least 1.
        const int factor = std::max(1, FScope->PaintThread().ChannelCompFactor(channel.Number - 1));
        FitRange(channel.Number, low->Value / factor, high->Value / factor);
    }
}

void TScopeSettingsColumn::TraceEnded()
{
    // Bounded by both sizes, so a shorter saved list restores only its first boxes.
    for (int i = 0; i < FSignalTextsBeforeTrace.size() && i < int(FSignal.size()); ++i) {
        const QSignalBlocker quiet(FSignal[size_t(i)]);
        FSignal[size_t(i)]->setEditText(FSignalTextsBeforeTrace[i]);
    }
    if (OnTraceEnded)
        OnTraceEnded();
}

// The shortest time scale of the list whose ten divisions hold the trace; a longer trace gets
// whole seconds per division, up to the longest.
void TScopeSettingsColumn::FitTimeScale(double DurationMs)
{
    // Example: 3500 ms fails 10 × 100 and 10 × 200 and fits 10 × 500, so the scale is 500.
    int scale = 0;
    for (const QString &item : TimeScaleItems)
        if (scale == 0 && 10.0 * item.toInt() >= DurationMs)
            scale = item.toInt();
    if (scale == 0)
        scale = int(std::min(std::ceil(DurationMs / 10000.0) * 1000.0, double(MaxTraceTimeScale)));
    {
        // Blocked because CBCustTimeScaleChange would put a value not in the list, such as 15000,
        // back to 1000.
        const QSignalBlocker quiet(FTimeScale);
        const int item = FTimeScale->findText(QString::number(scale));
        if (item >= 0)
            FTimeScale->setCurrentIndex(item);
        else
            FTimeScale->setEditText(QString::number(scale));
    }
    FScope->SetTimeScalePerDiv(uint16_t(scale));
    if (OnTimeScaleChanged)
        OnTimeScaleChanged();
}

// The narrowest pair of list limits that holds Low ... High, or the widest.
void TScopeSettingsColumn::FitRange(int Channel, double Low, double High)
{
    const size_t n = size_t(Channel - 1);
    // Walks from -100 towards 0 and keeps the last item at or below Low: the nearest one. Low =
    // -30 gives -50, any Low from 0 up gives 0, Low below -100 keeps -100.
    QString lower = LowerItems.last();
    for (auto item = LowerItems.rbegin(); item != LowerItems.rend(); ++item)
        if (item->toInt() <= Low)
            lower = *item;
    QString upper = UpperItems.last();
    // Walks from 5000 down and keeps the smallest item at or above High and at least 10 above
    // lower. High = 42 with lower -50 gives 50; High = 3 with lower 0 gives 10; High above 5000
    // keeps 5000.
    for (auto item = UpperItems.rbegin(); item != UpperItems.rend(); ++item)
        if (item->toInt() >= High && item->toInt() >= lower.toInt() + 10)
            upper = *item;
    {
        const QSignalBlocker quietMin(FMin[n]);
        const QSignalBlocker quietMax(FMax[n]);
        FMin[n]->setCurrentIndex(FMin[n]->findText(lower));
        FMax[n]->setCurrentIndex(FMax[n]->findText(upper));
    }
    FGoodMin[n] = lower;
    FGoodMax[n] = upper;
    TKSVSCopeChaSettings *settings = FScope->Channel(Channel);
    // Rounded tenth of the range: -50 … 50 gives 10 per division with zero offset 50.
    settings->SetYScalePerDiv(int(std::trunc((upper.toInt() - lower.toInt()) / 10.0 + 0.5)));
    settings->SetYZeroOffset(std::abs(lower.toInt()));
}

// --- limits and time scale --------------------------------------------------------------

void TScopeSettingsColumn::ResetRanges()
{
    // ResetRange takes a zero-based index.
    for (int i = 0; i < 4; ++i)
        ResetRange(i);
}

void TScopeSettingsColumn::ResetRange(int Channel)
{
    {
        const QSignalBlocker quietMin(FMin[size_t(Channel)]);
        const QSignalBlocker quietMax(FMax[size_t(Channel)]);
        FMin[size_t(Channel)]->setCurrentIndex(FMin[size_t(Channel)]->findText("0"));
        // 0 … 100, that is 10 per division and offset 0, the same as the settings below.
        FMax[size_t(Channel)]->setCurrentIndex(FMax[size_t(Channel)]->findText("100"));
    }
    FGoodMin[size_t(Channel)] = QStringLiteral("0");
    FGoodMax[size_t(Channel)] = QStringLiteral("100");
    TKSVSCopeChaSettings *settings = FScope->Channel(Channel + 1);
    settings->SetYScalePerDiv(10);
    settings->SetYZeroOffset(0);
}

void TScopeSettingsColumn::CBChCustScaleChange(QComboBox *Sender)
{
    // Upper or lower box is told by the object name ending in "Max".
    const bool upper = Sender->objectName().endsWith(QLatin1String("Max"), Qt::CaseInsensitive);
    const QString fallback = upper ? QStringLiteral("100") : QStringLiteral("-100");
    // Without the manual option only list items count; other text is set back to the fallback and
    // nothing is applied.
    const bool manual = FOptions && FOptions->ULimLLimManually();
    if (!manual && Sender->findText(Sender->currentText()) < 0) {
        const QSignalBlocker quiet(Sender);
        Sender->setEditText(fallback);
        return;
    }
    bool isNumber = false;
    const int typed = Sender->currentText().toInt(&isNumber);
    // A number out of range is set back to the fallback, which is then applied below.
    if (isNumber && (typed < -LimitRange || typed > LimitRange)) {
        const QSignalBlocker quiet(Sender);
        Sender->setEditText(fallback);
    }
    // The fifth character of "CBCh<n>Cust…" is the channel number.
    const int channel = Sender->objectName().at(4).digitValue();
    if (channel < 1 || channel > 4)
        return;
    const size_t n = size_t(channel - 1);
    const int lower = FMin[n]->currentText().toInt();
    const int upperValue = FMax[n]->currentText().toInt();
    // Example: 0 … 4 gives trunc(0.9) = 0 and is refused; 0 … 5 gives trunc(1.0) = 1. A reversed
    // range truncates towards zero or below and is refused as well.
    const int scale = int(std::trunc((upperValue - lower) / 10.0 + 0.5));
    if (scale <= 0) {
        // Nothing could be drawn in such a range: the box gets its last good value back first,
        // so the focus leaving it for the message finds a good range.
        const QSignalBlocker quiet(Sender);
        Sender->setEditText(upper ? FGoodMax[n] : FGoodMin[n]);
        AdvMessageDlg(QStringLiteral("The range from %1 to %2 cannot be drawn: the upper limit must lie at least 5 "
                                     "above the lower limit.")
                          .arg(lower)
                          .arg(upperValue),
                      mkWarning, mbOK, this);
        return;
    }
    // Only a range that passed becomes the last good one.
    FGoodMin[n] = FMin[n]->currentText();
    FGoodMax[n] = FMax[n]->currentText();
    TKSVSCopeChaSettings *settings = FScope->Channel(channel);
    settings->SetYScalePerDiv(scale);
    settings->SetYZeroOffset(std::abs(lower));
}

void TScopeSettingsColumn::CBCustTimeScaleChange()
{
    // Only list items are taken; anything else falls back to 1000.
    if (FTimeScale->findText(FTimeScale->currentText()) < 0) {
        const QSignalBlocker quiet(FTimeScale);
        FTimeScale->setEditText(QStringLiteral("1000"));
    }
    FScope->SetTimeScalePerDiv(uint16_t(FTimeScale->currentText().toInt()));
    if (OnTimeScaleChanged)
        OnTimeScaleChanged();
}

// Only Backspace, "-", "." and the digits reach a limit box.
bool TScopeSettingsColumn::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(Event);
        const QString text = key->text();
        // Only a single printable character is checked, so Backspace, arrows and other keys
        // without printable text pass; returning true drops the key.
        if (text.size() == 1 && text.at(0).isPrint() && !QStringLiteral("-.0123456789").contains(text.at(0)))
            return true;
    }
    return QWidget::eventFilter(Watched, Event);
}

// --- start and stop ---------------------------------------------------------------------

bool TScopeSettingsColumn::CheckTimeGrid()
{
    bool ok = false;
    // The hidden box holds "20", so this passes unless the text is changed elsewhere.
    const int grid = FTimeGridEdit->text().toInt(&ok);
    QString error;
    if (!ok)
        error = QStringLiteral("Ungültige Eingabe bei Zeitraster.");
    else if (grid < 20 || grid > 2000)
        error = QStringLiteral("Zeitraster muss zwischen 20 ms und 2000 ms (2 Sekunden) liegen.");
    if (error.isEmpty())
        return true;
    // Focus goes to the box before the message shows.
    FTimeGridEdit->setFocus();
    AdvMessageDlg(error, mkError, mbOK, this);
    return false;
}

void TScopeSettingsColumn::BtnStartClick()
{
    if (!CheckTimeGrid())
        return;
    // The trigger is applied and armed before the scope starts running.
    ApplyTrigger();
    if (FScope->Trigger().Mode != trOff) {
        FScope->ArmTrigger();
        ShowTriggerState(QStringLiteral("Waiting for trigger"));
    }
    FScope->SetRunScope(true);
    FBtnStart->setEnabled(false);
    FBtnStop->setEnabled(true);
    if (OnStarted)
        OnStarted();
}

void TScopeSettingsColumn::BtnStopClick()
{
    FScope->SetRunScope(false);
    FBtnStop->setEnabled(false);
    FBtnStart->setEnabled(true);
    if (OnStopped)
        OnStopped();
}

// --- settings ---------------------------------------------------------------------------

void TScopeSettingsColumn::ApplyScopeSettings()
{
    // Without the options dialog nothing is applied.
    if (!FOptions)
        return;
    const std::array<TColor, 4> colors = {FOptions->Cha1Color(), FOptions->Cha2Color(), FOptions->Cha3Color(),
                                          FOptions->Cha4Color()};
    for (int i = 0; i < 4; ++i) {
        FScope->Channel(i + 1)->SetColor(colors[size_t(i)]);
        SetShapeColor(i);
    }
    FScope->SetDisplayColor(FOptions->BackgoundColor());
    FScope->SetGridColor(FOptions->GridColor());
    // Clamped to 0 … 2, the range of swSmall … swFat.
    FScope->SetSignalLineWidth(TSignalLineWidthKind(std::clamp(FOptions->SignalLineWidth(), 0, 2)));
    FScope->SetRefreshRate(FOptions->Smooth() ? SmoothRefreshMs : DesignRefreshMs);
}

void TScopeSettingsColumn::SetShapeColor(int Channel)
{
    // Channel is zero-based here, the channel settings one-based.
    const QColor color = ColorValueToQColor(FScope->Channel(Channel + 1)->Color());
    FShape[size_t(Channel)]->setStyleSheet(
        QStringLiteral("background-color: %1; border: 1px solid black; border-radius: 4px;").arg(color.name()));
}

QStringList TScopeSettingsColumn::SignalTexts() const
{
    QStringList texts;
    // Channels 1 to 4 in order, as ShowTrace saves them.
    for (const TDropDownComboBox *combo : FSignal)
        texts << combo->currentText();
    return texts;
}

QString TScopeSettingsColumn::LimitText(int Channel, bool Upper) const
{
    // Channel is one-based here.
    return (Upper ? FMax : FMin)[size_t(Channel - 1)]->currentText();
}
