/*
 * Hosts the monitor rows on the first page of a stack, with an OK bar that is shown only when the
 * form has no parent. RebuildRows creates the rows: it deletes the old ones, then places one
 * selector and one read-out panel per row by geometry on Panel3 and starts each on the command
 * with its own index. An event filter on Panel3 calls Panel3Resize, which hides the rows beyond
 * RowsThatFit and recentres the rest. Each selector's signals come back by row index to
 * FillSelector, CheckSelectorText and ShowSelected. RefreshRows rewrites the labels from the
 * command pointers stored in the selectors.
 */
#include "monitorform.h"

#include "ksvmonitorinfopanel.h"
#include "modproccommand.h"
#include "modprocessdata.h"
#include "monitorselector.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int DesignParaWidth = 90;
// Shown by a row with no chosen value, and offered as the first item of every refilled list.
const QString NoValue = QStringLiteral("---");

} // namespace

TMonitorForm::TMonitorForm(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("MonitorForm"));
    setWindowTitle(QStringLiteral("MonitorForm"));
    QFont designFont(QStringLiteral("Arial"));
    designFont.setPixelSize(11);
    setFont(designFont);
    resize(535, 466);
    CreateControls();
}

TMonitorForm::~TMonitorForm()
{
    // Deleting a child widget removes it from its parent, so Qt's later clean-up of Panel3 does
    // not delete these rows again.
    ClearRows();
}

void TMonitorForm::CreateControls()
{
    FPanel1 = new QWidget(this);
    FPanel1->setObjectName(QStringLiteral("Panel1"));
    FNB = new QStackedWidget(FPanel1);
    FNB->setObjectName(QStringLiteral("NB"));
    // Created without a parent; adding it to the stack reparents it.
    FPanel3 = new QWidget;
    FPanel3->setObjectName(QStringLiteral("Panel3"));
    // Panel3 is a plain QWidget, so its resizes reach this form only through eventFilter.
    FPanel3->installEventFilter(this);
    // One whole row across, one row high at least.
    FPanel3->setMinimumSize(SelectorWidth + RowMargin + PanelWidth + 10, RowHeight() + 2 * RowMargin);
    // Added first, so the stack shows Panel3 by default.
    FNB->addWidget(FPanel3);
    // A page for choosing values from a list; nothing fills or shows it.
    FCheckListBox1 = new QListWidget;
    FCheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    FNB->addWidget(FCheckListBox1);
    auto *panel1Layout = new QVBoxLayout(FPanel1);
    panel1Layout->setContentsMargins(0, 0, 0, 0);
    panel1Layout->addWidget(FNB);

    FPanel2 = new QWidget(this);
    FPanel2->setObjectName(QStringLiteral("Panel2"));
    FPanel2->setFixedHeight(54);
    FBBtnOK = new QPushButton(QStringLiteral("OK"), FPanel2);
    FBBtnOK->setObjectName(QStringLiteral("BBtnOK"));
    // Closes the form; showEvent hides this bar whenever the form has a parent.
    connect(FBBtnOK, &QPushButton::clicked, this, &QWidget::close);
    auto *panel2Layout = new QHBoxLayout(FPanel2);
    panel2Layout->addStretch();
    panel2Layout->addWidget(FBBtnOK);
    panel2Layout->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FPanel1, 1);
    layout->addWidget(FPanel2);
}

// The OK bar belongs to the floating form only.
void TMonitorForm::showEvent(QShowEvent *Event)
{
    // Checked on every show, so a form reparented after construction still gets the right bar.
    FPanel2->setVisible(!parentWidget());
    QWidget::showEvent(Event);
}

bool TMonitorForm::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == FPanel3 && Event->type() == QEvent::Resize)
        Panel3Resize();
    return QWidget::eventFilter(Watched, Event);
}

int TMonitorForm::RowHeight() const
{
    // A function-local static, measured once from a throwaway panel with the default fonts and
    // shared by every form; later font changes on real panels do not change it.
    static const int height = TKSVMonitorInfoPanel().RowHeight();
    return height;
}

quint16 TMonitorForm::RowsThatFit() const
{
    if (!FPanel3)
        return 0;
    // n rows need n·height + (n−1)·gap + 2·margin, and adding one gap before dividing by
    // height+gap solves for n. For example, with height 55 and a Panel3 300 px high,
    // (300+20−50)/75 gives 3.
    const int fit = (FPanel3->height() + RowGap - 2 * RowMargin) / (RowHeight() + RowGap);
    // A panel lower than two margins gives a negative quotient, which is clamped to 0.
    return quint16(std::max(fit, 0));
}

void TMonitorForm::ClearRows()
{
    qDeleteAll(FSelectors);
    FSelectors.clear();
    qDeleteAll(FInfoPanels);
    FInfoPanels.clear();
}

void TMonitorForm::RebuildRows(TModProcessData *Data, TVisibleParamKind Kind, int Count)
{
    // Stored for FillSelector, which lists every command of this data; Data is not owned.
    FData = Data;
    FKind = Kind;
    FCount = Count;
    ClearRows();
    if (!Data)
        return;
    const int values = Data->Count();
    // Row count by kind: vpDefault gives up to 4, vpCustom up to Count, vpMax one per value. For
    // example, 7 values with vpCustom and Count 10 give 7 rows.
    int rows = 4;
    switch (Kind) {
    case vpDefault:
        rows = std::min(values, 4);
        break;
    case vpCustom:
        rows = std::min(values, Count);
        break;
    case vpMax:
        rows = values;
        break;
    }
    // Every row is built even when it does not fit; rows beyond fit start hidden and reappear
    // through Panel3Resize when the area grows.
    const int fit = RowsThatFit();
    // Centres selector, margin and panel across Panel3. For example, a Panel3 600 px wide gives
    // (600−340−100−25)/2 = 67.
    const int left = (FPanel3->width() - PanelWidth - SelectorWidth - RowMargin) / 2;
    for (int i = 0; i < rows; ++i) {
        auto *selector = new TMonitorSelector(FPanel3);
        selector->setObjectName(QStringLiteral("Selector%1").arg(i));
        auto *panel = new TKSVMonitorInfoPanel(FPanel3);
        panel->setObjectName(QStringLiteral("InfoPanel%1").arg(i));
        // Row i starts at margin + i·(height+gap); with a height of 55 that is 25, 100 and 175.
        const int top = i * (RowHeight() + RowGap) + RowMargin;
        selector->setGeometry(left, top, SelectorWidth, selector->sizeHint().height());
        panel->setGeometry(left + SelectorWidth + RowMargin, top, PanelWidth, RowHeight());
        panel->SetParaWidth(DesignParaWidth);
        selector->setVisible(i < fit);
        panel->setVisible(i < fit);
        // The lambdas look up the row index at call time instead of capturing i, so they follow
        // the selector's current place in FSelectors. A selector no longer listed gives −1, which
        // the handlers reject.
        connect(selector, &TMonitorSelector::DropDown, this, [this, selector] { FillSelector(FSelectors.indexOf(selector)); });
        connect(selector->lineEdit(), &QLineEdit::editingFinished, this,
                [this, selector] { CheckSelectorText(FSelectors.indexOf(selector)); });
        connect(selector, &QComboBox::activated, this, [this, selector] { ShowSelected(FSelectors.indexOf(selector)); });
        FSelectors << selector;
        FInfoPanels << panel;
    }
    // Each row starts on the command with its own index as the only item in its list; the full
    // list is built only when it drops down.
    for (int i = 0; i < rows && i < values; ++i) {
        TModProcCommand *command = Data->ProcCommand(i);
        if (!command)
            continue;
        // The command pointer is stored as item data and SelectedCommand casts it back, so the
        // commands must outlive the rows.
        FSelectors[i]->addItem(command->Name, QVariant::fromValue(static_cast<void *>(command)));
        FSelectors[i]->setCurrentIndex(0);
        FInfoPanels[i]->ShowTexts(command->Name, command->Help, command->PhysUnit, command->ValueText());
    }
}

// Hides the rows that no longer fit and centres the rows in the width; the rows stay as built.
void TMonitorForm::Panel3Resize()
{
    // The two lists must pair up row by row before they are walked together.
    if (FSelectors.size() != FInfoPanels.size())
        return;
    const int fit = RowsThatFit();
    for (int i = 0; i < FSelectors.size(); ++i) {
        TMonitorSelector *selector = FSelectors[i];
        TKSVMonitorInfoPanel *panel = FInfoPanels[i];
        selector->setVisible(i < fit);
        panel->setVisible(i < fit);
        // Uses each row's actual widths; a row wider than Panel3 is pinned at x 0.
        const int space = FPanel3->width() - panel->width() - selector->width() - RowMargin;
        const int left = space > 0 ? space / 2 : 0;
        // Only x changes; the vertical places stay as RebuildRows set them.
        selector->move(left, selector->y());
        panel->move(left + selector->width() + RowMargin, panel->y());
    }
}

TModProcCommand *TMonitorForm::SelectedCommand(int Row) const
{
    // A row with no current item, such as after an unmatched typed name, has no command. The "---"
    // item carries no data, so it yields a null pointer.
    if (Row < 0 || Row >= FSelectors.size() || FSelectors[Row]->currentIndex() < 0)
        return nullptr;
    return static_cast<TModProcCommand *>(FSelectors[Row]->currentData().value<void *>());
}

// The list offers "---" and every value that no other visible row shows; the row keeps its own
// choice.
void TMonitorForm::FillSelector(int Row)
{
    if (Row < 0 || Row >= FSelectors.size() || !FData)
        return;
    TMonitorSelector *selector = FSelectors[Row];
    // Read before clear(), which drops the current item together with its data.
    TModProcCommand *own = SelectedCommand(Row);
    QList<TModProcCommand *> taken;
    // Only rows visible within Panel3 take their value out of this list; rows hidden for lack of
    // height block nothing.
    for (int i = 0; i < FSelectors.size(); ++i)
        if (i != Row && FSelectors[i]->isVisibleTo(FPanel3))
            if (TModProcCommand *command = SelectedCommand(i))
                taken << command;
    // Keeps the clear and the refill from emitting index and text changes.
    const QSignalBlocker quiet(selector);
    selector->clear();
    selector->addItem(NoValue);
    for (int i = 0; i < FData->Count(); ++i) {
        TModProcCommand *command = FData->ProcCommand(i);
        if (command && !taken.contains(command))
            selector->addItem(command->Name, QVariant::fromValue(static_cast<void *>(command)));
    }
    // Shows the whole list without scrolling.
    selector->setMaxVisibleItems(selector->count());
    // The row's own choice is found again by pointer. With no own command, index 0 picks "---",
    // and findData's −1 for a command no longer in the data is clamped to 0.
    const int ownIndex = own ? selector->findData(QVariant::fromValue(static_cast<void *>(own))) : 0;
    selector->setCurrentIndex(std::max(ownIndex, 0));
}

// A typed name that is no item of the list leaves the row without a value.
void TMonitorForm::CheckSelectorText(int Row)
{
    if (Row < 0 || Row >= FSelectors.size())
        return;
    TMonitorSelector *selector = FSelectors[Row];
    // Looks for a list item whose text matches the whole typed text.
    const int index = selector->findText(selector->currentText(), Qt::MatchExactly);
    {
        const QSignalBlocker quiet(selector);
        // Index −1 drops the selection, so SelectedCommand returns null, and the edit then shows
        // "---".
        if (index < 0) {
            selector->setCurrentIndex(-1);
            selector->setEditText(NoValue);
        } else {
            selector->setCurrentIndex(index);
        }
    }
    // Called after the blocker ends; it reads the final index directly.
    ShowSelected(Row);
}

void TMonitorForm::ShowSelected(int Row)
{
    if (Row < 0 || Row >= FInfoPanels.size())
        return;
    // Without a command, all four labels show "---".
    if (const TModProcCommand *command = SelectedCommand(Row))
        FInfoPanels[Row]->ShowTexts(command->Name, command->Help, command->PhysUnit, command->ValueText());
    else
        FInfoPanels[Row]->ShowTexts(NoValue, NoValue, NoValue, NoValue);
}

void TMonitorForm::RefreshRows()
{
    // Rows without a command keep whatever their labels show.
    for (int row = 0; row < FSelectors.size() && row < FInfoPanels.size(); ++row)
        if (const TModProcCommand *command = SelectedCommand(row))
            FInfoPanels[row]->ShowTexts(command->Name, command->Help, command->PhysUnit, command->ValueText());
}
