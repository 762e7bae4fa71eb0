/*
 * Builds the parameter input dialog and moves values between its pages and the commands. The
 * constructor stacks the text, numeric, analogue and curve pages in the notebook, the Load methods
 * fill a page, and the Store methods write the user's values back. The number edits are watched by
 * the form's own event filter. It drops keys that cannot belong to a number and tracks in
 * FEditToCheck the edit the user is in. Leaving that edit schedules Validate, and done validates
 * again, so an invalid value keeps the dialog open. FCmd, set by SetCmd before the form is shown,
 * supplies the limits and the values to restore.
 */
#include "paramlisteditdlgform.h"

#include "advmessagedlg.h"
#include "ccparaeditpage.h"
#include "cmdtables.h"
#include "modainparacmd.h"
#include "modnumparacmd.h"
#include "modtext.h"
#include "modtextparacmd.h"
#include "paranumbertext.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Bound for A, B and C: CheckRange accepts -10000 to 10000 for them instead of the command's
// limits.
constexpr int AinLimit = 10000;
constexpr int ButtonIndent = 70;

const QString OutOfRangeMsg = QStringLiteral("Input data are out of range!");
const QString NotValidMsg = QStringLiteral("The input data are not valid!");

QLabel *BoldLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

void UseHighlightText(QWidget *widget, QPalette::ColorRole role)
{
    QPalette palette = widget->palette();
    palette.setColor(role, palette.color(QPalette::Highlight));
    widget->setPalette(palette);
}

struct TPreset {
    int A, B, C, X;
};
// Indexed by the presetting button id: id 1 sets A=1000, B=1000, C=0, X=0, and id 2 sets A=1250,
// B=1000, C=2000, X=1.
const TPreset Presets[] = {{0, 0, 0, 0}, {1000, 1000, 0, 0}, {1250, 1000, 2000, 1}};

} // namespace

TParamListEditDlgForm::TParamListEditDlgForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ParamListEditDlgForm"));
    setWindowTitle(QStringLiteral("Parameter Input"));
    QFont formFont = font();
    formFont.setFamily(QStringLiteral("Arial"));
    formFont.setStyleHint(QFont::SansSerif);
    setFont(formFont);

    auto *paramBox = new QGroupBox(QStringLiteral("Parameter"), this);
    // The order of pages does not matter to ShowPage, which finds pages by object name.
    FNB = new QStackedWidget(paramBox);
    FNB->setObjectName(QStringLiteral("NB"));
    FNB->addWidget(BuildTextPage());
    FNB->addWidget(BuildNumPage());
    FNB->addWidget(BuildAinPage());
    FCurvePage = new TCCParaEditPage(FNB);
    FNB->addWidget(FCurvePage);
    (new QVBoxLayout(paramBox))->addWidget(FNB);

    auto *commentBox = new QGroupBox(QStringLiteral("Comment"), this);
    FMemoComment = new QPlainTextEdit(commentBox);
    FMemoComment->setObjectName(QStringLiteral("MemoComment"));
    FMemoComment->setReadOnly(true);
    FMemoComment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FMemoComment->setFocusPolicy(Qt::NoFocus);
    // Four lines of text plus a margin; longer comments scroll.
    FMemoComment->setFixedHeight(4 * FMemoComment->fontMetrics().lineSpacing() + 12);
    UseHighlightText(FMemoComment, QPalette::Text);
    (new QVBoxLayout(commentBox))->addWidget(FMemoComment);

    FBBtnOK = new QPushButton(QStringLiteral("OK"), this);
    FBBtnOK->setObjectName(QStringLiteral("BBtnOK"));
    FBBtnOK->setDefault(true);
    FBBtnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    FBBtnCancel->setObjectName(QStringLiteral("BBtnCancel"));
    // Cancel never becomes the default button when focused, so Enter keeps going to OK, whose
    // close then runs the check in done.
    FBBtnCancel->setAutoDefault(false);
    connect(FBBtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(FBBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addSpacing(ButtonIndent);
    buttons->addWidget(FBBtnOK);
    buttons->addStretch();
    buttons->addWidget(FBBtnCancel);
    buttons->addSpacing(ButtonIndent);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(paramBox, 1);
    layout->addWidget(commentBox);
    layout->addLayout(buttons);
}

QLineEdit *TParamListEditDlgForm::AddNumberEdit(const char *name)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    // The form filters this edit's keys and focus changes, which is what makes it a checked number
    // edit. The layout later moves it into its page.
    edit->installEventFilter(this);
    return edit;
}

QWidget *TParamListEditDlgForm::BuildTextPage()
{
    auto *page = new QWidget(this);
    // ShowPage finds the page by this object name, so it must equal the entry PreparePage passes.
    page->setObjectName(CmdTypeNames[1]);
    FCBoxTextPara = new QComboBox(page);
    FCBoxTextPara->setObjectName(QStringLiteral("CBoxTextPara"));
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(BoldLabel(QStringLiteral("New Value"), page));
    layout->addWidget(FCBoxTextPara);
    layout->addStretch();
    return page;
}

QWidget *TParamListEditDlgForm::BuildNumPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(CmdTypeNames[2]);
    FLENumPara = AddNumberEdit("LENumPara");
    FLabelMin = new QLabel(page);
    FLabelMin->setObjectName(QStringLiteral("LabelMin"));
    FLabelMax = new QLabel(page);
    FLabelMax->setObjectName(QStringLiteral("LabelMax"));
    UseHighlightText(FLabelMin, QPalette::WindowText);
    UseHighlightText(FLabelMax, QPalette::WindowText);
    auto *newValue = BoldLabel(QStringLiteral("New Value"), page);
    newValue->setBuddy(FLENumPara);
    auto *layout = new QGridLayout(page);
    layout->addWidget(newValue, 0, 0, 1, 2);
    layout->addWidget(FLENumPara, 1, 0, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Min Value:"), page), 2, 0);
    layout->addWidget(FLabelMin, 2, 1);
    layout->addWidget(new QLabel(QStringLiteral("Max Value:"), page), 3, 0);
    layout->addWidget(FLabelMax, 3, 1);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(4, 1);
    return page;
}

QWidget *TParamListEditDlgForm::BuildAinPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(CmdTypeNames[7]);
    FLEditAinA = AddNumberEdit("LEditAinA");
    FLEditAinB = AddNumberEdit("LEditAinB");
    FLEditAinC = AddNumberEdit("LEditAinC");
    FCBoxAinX = new QComboBox(page);
    FCBoxAinX->setObjectName(QStringLiteral("CBoxAinX"));
    FVoltageLabel = new QLabel(page);
    FVoltageLabel->setObjectName(QStringLiteral("VoltageLabel"));
    auto *layout = new QGridLayout(page);
    const struct {
        const char *Label;
        QWidget *Field;
        const char *Unit;
    } rows[] = {{"A", FLEditAinA, "A / B"}, {"B", FLEditAinB, "A / B"}, {"C", FLEditAinC, "0,01%"}};
    for (int row = 0; row < 3; ++row) {
        auto *label = new QLabel(QString::fromLatin1(rows[row].Label), page);
        label->setBuddy(rows[row].Field);
        layout->addWidget(label, row, 0);
        layout->addWidget(rows[row].Field, row, 1);
        layout->addWidget(new QLabel(QString::fromLatin1(rows[row].Unit), page), row, 2);
        // These rows and the X row below are the controls SetPresetting disables under a preset.
        FPresetLocked << label << rows[row].Field;
    }
    FLabelAinX = new QLabel(QStringLiteral("X"), page);
    FLabelAinX->setBuddy(FCBoxAinX);
    layout->addWidget(FLabelAinX, 3, 0);
    layout->addWidget(FCBoxAinX, 3, 1);
    layout->addWidget(FVoltageLabel, 3, 2);
    FPresetLocked << FLabelAinX << FCBoxAinX;

    auto *formula = new QLabel(QStringLiteral("Y = A / B * (X - C)"), page);
    QFont large = formula->font();
    large.setPointSizeF(large.pointSizeF() * 1.6);
    large.setBold(true);
    formula->setFont(large);
    layout->addWidget(formula, 4, 0, 1, 3, Qt::AlignCenter);

    auto *presetting = new QGroupBox(QStringLiteral("Presetting"), page);
    presetting->setObjectName(QStringLiteral("RGrpPresetting"));
    auto *presetLayout = new QVBoxLayout(presetting);
    FPresetting = new QButtonGroup(presetting);
    const char *items[] = {"user defined", "0 - 10V", "4 - 20mA"};
    for (int i = 0; i < 3; ++i) {
        auto *radio = new QRadioButton(QString::fromLatin1(items[i]), presetting);
        FPresetting->addButton(radio, i);
        presetLayout->addWidget(radio);
    }
    // idClicked passes the button id, 0 to 2, which equals the TPresetting value.
    connect(FPresetting, &QButtonGroup::idClicked, this, &TParamListEditDlgForm::SetPresetting);
    layout->addWidget(presetting, 5, 0, 1, 3);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(6, 1);
    return page;
}

void TParamListEditDlgForm::LoadTextPara(const TModTextParaCmd *cmd)
{
    FCBoxTextPara->clear();
    FCBoxTextPara->addItems(cmd->VList);
    // At least one visible item even when VList is empty; otherwise every item shows without
    // scrolling.
    FCBoxTextPara->setMaxVisibleItems(std::max<int>(1, int(cmd->VList.size())));
    // A case-insensitive exact match of the current text. If none is found the index is -1, which
    // shows no selection and makes StoreTextPara keep the old text.
    FCBoxTextPara->setCurrentIndex(FCBoxTextPara->findText(cmd->Txt(), Qt::MatchFixedString));
}

void TParamListEditDlgForm::LoadNumPara(const TModNumParaCmd *cmd, bool showDecimals)
{
    // Only value types 21 and 22 show hundredths, and only when decimals are asked for. E.g. Val
    // 750 shows as 7 and 50 hundredths with the locale's separator, otherwise as "750".
    const bool hundredths = showDecimals && (cmd->VType == 21 || cmd->VType == 22);
    const auto text = [hundredths](int32_t v) { return hundredths ? HundredthsText(v) : QString::number(v); };
    FLabelMin->setText(text(cmd->Min));
    FLabelMax->setText(text(cmd->Max));
    FLENumPara->setText(text(cmd->Val));
}

void TParamListEditDlgForm::LoadAinPara(const TModAinParaCmd *cmd, bool ainCommandUI)
{
    // Selects user defined and unlocks the fields before the command's own values are written, so
    // a preset from an earlier run is not kept.
    SetPresetting(psUserDefined);
    FLEditAinA->setText(QString::number(cmd->A));
    FLEditAinB->setText(QString::number(cmd->B));
    FLEditAinC->setText(QString::number(cmd->C));
    FCBoxAinX->clear();
    if (ainCommandUI) {
        FVoltageLabel->setText(QStringLiteral("U (Voltage) or I (Current)"));
        FCBoxAinX->addItems({QStringLiteral("U"), QStringLiteral("I")});
    } else {
        FVoltageLabel->setText(QStringLiteral("V (Voltage) or C (Current)"));
        FCBoxAinX->addItems({QStringLiteral("V"), QStringLiteral("C")});
    }
    // An X of 0 or 1 selects that item. A larger value leaves no item selected, and StoreAinPara
    // then keeps the stored X.
    FCBoxAinX->setCurrentIndex(cmd->X < FCBoxAinX->count() ? cmd->X : -1);
}

void TParamListEditDlgForm::SetPresetting(int item)
{
    // Ids outside the enum are ignored, which also keeps button(item) from returning null.
    if (item < psUserDefined || item > ps4To20mA)
        return;
    FPresetting->button(item)->setChecked(true);
    const bool locked = item != psUserDefined;
    if (locked) {
        const TPreset &preset = Presets[item];
        FLEditAinA->setText(QString::number(preset.A));
        FLEditAinB->setText(QString::number(preset.B));
        FLEditAinC->setText(QString::number(preset.C));
        FCBoxAinX->setCurrentIndex(preset.X);
    }
    for (QWidget *widget : std::as_const(FPresetLocked)) {
        // Disabled and read-only together keep a preset's values from being changed; user defined
        // restores both.
        widget->setEnabled(!locked);
        if (auto *edit = qobject_cast<QLineEdit *>(widget))
            edit->setReadOnly(locked);
    }
}

void TParamListEditDlgForm::ShowPage(const QString &name, QSize designSize)
{
    // A name with no page leaves the current page on screen, but every page still gets the Ignored
    // policy.
    QWidget *shown = FNB->findChild<QWidget *>(name, Qt::FindDirectChildrenOnly);
    // Hidden pages must not widen the form: only the shown page counts for the layout.
    for (int i = 0; i < FNB->count(); ++i) {
        QWidget *page = FNB->widget(i);
        const auto policy = page == shown ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        page->setSizePolicy(policy, policy);
    }
    if (shown)
        FNB->setCurrentWidget(shown);
    FNB->updateGeometry();
    // Recomputes the layout now, so minimumSizeHint reflects the new page before the resize.
    layout()->invalidate();
    layout()->activate();
    // The design size, grown only where the shown page needs more. E.g. the numeric page's 373x300
    // stays unless its minimum is larger.
    resize(designSize.expandedTo(minimumSizeHint()));
}

void TParamListEditDlgForm::SetComment(const QString &text)
{
    FMemoComment->setPlainText(text);
}

void TParamListEditDlgForm::StoreTextPara(TModTextParaCmd *cmd) const
{
    if (FCBoxTextPara->currentIndex() >= 0)
        cmd->SetTxt(FCBoxTextPara->currentText());
}

void TParamListEditDlgForm::StoreNumPara(TModNumParaCmd *cmd) const
{
    const QString text = FLENumPara->text();
    int32_t value = 0;
    // The same rule Validate uses: "7,5" stores 750 and "12" stores 12. An unreadable text leaves
    // Val as it was.
    const bool ok = HasDecimalSeparator(text) ? TryDecimalToHundredths(text, value) : TryStrToInt32(text, value);
    if (ok)
        cmd->Val = value;
}

void TParamListEditDlgForm::StoreAinPara(TModAinParaCmd *cmd) const
{
    // A, B and C are read as plain integers, matching the check Validate applies to them.
    TryStrToInt32(FLEditAinA->text(), cmd->A);
    TryStrToInt32(FLEditAinB->text(), cmd->B);
    TryStrToInt32(FLEditAinC->text(), cmd->C);
    // An input kind that is none of the items keeps the stored one.
    if (FCBoxAinX->currentIndex() >= 0)
        cmd->X = uint8_t(FCBoxAinX->currentIndex());
}

bool TParamListEditDlgForm::IsAinEdit(const QLineEdit *edit) const
{
    return edit == FLEditAinA || edit == FLEditAinB || edit == FLEditAinC;
}

void TParamListEditDlgForm::Complain(const QString &message)
{
    AdvMessageDlg(message, mkError, mbOK, this);
}

bool TParamListEditDlgForm::CheckRange(QLineEdit *edit, int32_t value)
{
    // The edit chooses the limits: the analogue fields use plus or minus AinLimit, and the numeric
    // edit uses the command's Min and Max.
    const int32_t low = IsAinEdit(edit) ? -AinLimit : FCmd->Min;
    const int32_t high = IsAinEdit(edit) ? AinLimit : FCmd->Max;
    if (value >= low && value <= high)
        return true;
    Complain(OutOfRangeMsg);
    // The edit is set to the nearer limit. With Min 0 and Max 100, 150 becomes "100" and -5
    // becomes "0".
    edit->setText(QString::number(value < low ? low : high));
    return false;
}

void TParamListEditDlgForm::RejectText(QLineEdit *edit)
{
    Complain(NotValidMsg);
    // Puts back the command's stored value, so the text again matches what Store would keep.
    if (edit == FLENumPara) {
        if (auto *num = dynamic_cast<TModNumParaCmd *>(FCmd))
            edit->setText(QString::number(num->Val));
    } else if (auto *ain = dynamic_cast<TModAinParaCmd *>(FCmd)) {
        // Any analogue edit other than A or B is C here.
        edit->setText(QString::number(edit == FLEditAinA ? ain->A : edit == FLEditAinB ? ain->B : ain->C));
    }
}

bool TParamListEditDlgForm::Validate(QLineEdit *edit)
{
    if (!edit || !FCmd)
        return false;
    int32_t value = 0;
    // A, B and C are stored as integers, so a decimal text is no number there.
    const bool number = IsAinEdit(edit) ? TryStrToInt32(edit->text(), value) : TryReadParaNumber(edit->text(), value);
    const bool passed = number ? CheckRange(edit, value) : false;
    if (!number)
        RejectText(edit);
    // A failed check puts the focus back in the edit with its text selected for retyping, but only
    // when the edit is enabled and visible.
    if (!passed && edit->isEnabled() && edit->isVisible()) {
        edit->setFocus();
        edit->selectAll();
    }
    return passed;
}

bool TParamListEditDlgForm::FilterNumberKey(QLineEdit *edit, QKeyEvent *key) const
{
    const QString text = key->text();
    if (text.isEmpty() || key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false; // navigation, Enter, Esc and shortcuts
    const QChar c = text.at(0);
    // Printable characters other than digits and separators are dropped, except a minus typed at
    // the start. E.g. "-" with the caret at 0 passes, while "-" after "5" and "a" anywhere are
    // discarded.
    if (!c.isPrint() || c.isDigit() || IsDecimalSeparator(c))
        return false;
    // With a selection the typed key replaces it, so the selection start is where the character
    // lands.
    const int caret = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    return !(c == QLatin1Char('-') && caret == 0);
}

bool TParamListEditDlgForm::eventFilter(QObject *watched, QEvent *event)
{
    // Only the number edits have this filter installed; anything else passes through unfiltered.
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (!edit)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        // A key in an edit marks that edit to be checked when the focus or the dialog leaves it.
        FEditToCheck = edit;
        // Returning true discards the key before the edit sees it.
        return FilterNumberKey(edit, static_cast<QKeyEvent *>(event));
    case QEvent::FocusIn:
        FEditToCheck = edit;
        break;
    case QEvent::FocusOut:
        EditLeft(edit, static_cast<QFocusEvent *>(event));
        break;
    default:
        break;
    }
    return false;
}

void TParamListEditDlgForm::EditLeft(QLineEdit *edit, QFocusEvent *event)
{
    // Another window (a message box) taking the focus is no leaving of the edit.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    // Only the marked edit is checked, and only once, since the mark is cleared next.
    if (FEditToCheck != edit)
        return;
    FEditToCheck = nullptr;
    // Moving to Cancel skips the check, and with both pointers now clear, done does not check the
    // edit either.
    if (QApplication::focusWidget() == FBBtnCancel)
        return;
    // Checked once the press that moved the focus has been handled: a message box in the
    // middle of a button press would leave that button stuck down.
    FLeftEdit = edit;
    QTimer::singleShot(0, this, &TParamListEditDlgForm::CheckLeftEdit);
}

void TParamListEditDlgForm::CheckLeftEdit()
{
    // FLeftEdit is a QPointer, so an edit destroyed before the timer fires reads as null and is
    // skipped. It is cleared before Validate runs.
    if (QLineEdit *edit = FLeftEdit) {
        FLeftEdit = nullptr;
        Validate(edit);
    }
}

void TParamListEditDlgForm::done(int result)
{
    // A check still waiting for the timer comes before the edit the user is in. E.g. pressing OK
    // right after leaving A validates A here, and the queued CheckLeftEdit then finds nothing.
    QLineEdit *toCheck = FLeftEdit ? FLeftEdit.data() : FEditToCheck.data();
    FLeftEdit = nullptr;
    if (toCheck) {
        // A failed check keeps the dialog open for accept and reject alike. The edit stays marked,
        // so the next close checks it again.
        if (!Validate(toCheck)) {
            FEditToCheck = toCheck;
            return;
        }
        FEditToCheck = nullptr;
    }
    QDialog::done(result);
}

void TParamListEditDlgForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FCurvePage->ResetDrag();
    // The curve table is set up once, on the first show, and is filled below on each show of the
    // curve page.
    if (FFirstShow) {
        FFirstShow = false;
        FCurvePage->SetupTable();
    }
    const int code = FCmd ? FCmd->CmdType() : -1;
    // Uses the same codes as the dialog's page switch: 2 numeric, 7 analogue, 6 curve, 1 text.
    QLineEdit *first = code == 2 ? FLENumPara : code == 7 ? FLEditAinA : nullptr;
    if (first) {
        first->setFocus();
        first->selectAll();
        // Marked at once, so closing the dialog straight away still validates the preselected
        // value.
        FEditToCheck = first;
    } else if (code == 6) {
        FCurvePage->LoadCurve(false);
        FCurvePage->Grid()->setFocus();
    } else if (code == 1) {
        FCBoxTextPara->setFocus();
    }
}
