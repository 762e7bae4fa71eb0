/*
 * Fills the cursor table from TScopeCursorValues::Rows. Each enabled channel gets one row in its
 * own colour, and a final row holds t1, t2, dt and 1/dt. Refresh rebuilds every item on each call
 * and sets a fixed height that fits all rows.
 */
#include "scopecursortable.h"

#include "colorvalue.h"
#include "ksvscope.h"
#include "ksvscopechasettings.h"
#include "scopecursorvalues.h"

#include <QHeaderView>

namespace {

QString ValueText(const std::optional<double> &Value)
{
    // A missing value is shown as "---", for example a cursor time with no samples.
    return Value ? QString::asprintf("%1.2f", *Value) : QStringLiteral("---");
}

} // namespace

TScopeCursorTable::TScopeCursorTable(const TKSVScope *Scope, QWidget *Parent) : QTableWidget(Parent), FScope(Scope)
{
    setColumnCount(4);
    setHorizontalHeaderLabels({"Signal", "Cursor 1", "Cursor 2", "Difference"});
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    hide();
}

void TScopeCursorTable::Refresh(const TCursorInfo &Info, bool Show)
{
    // The table shows only when the caller asks for it and the time cursors are enabled.
    const bool shown = Show && FScope->CursorEnable().testFlag(ckTime);
    setVisible(shown);
    if (!shown)
        return;
    const std::vector<TCursorValueRow> rows = TScopeCursorValues::Rows(*FScope, Info);
    // The extra row is the time row after the channel rows.
    setRowCount(int(rows.size()) + 1);
    int r = 0;
    for (const TCursorValueRow &row : rows)
        SetRow(r++, {QStringLiteral("Cha.%1: ").arg(row.Channel) + row.Signal, ValueText(row.V1), ValueText(row.V2),
                     ValueText(row.Difference())},
               ColorValueToQColor(FScope->Channel(row.Channel)->Color()));
    // DT is in ms, so 20 ms gives 1000 / 20 = 50.000 Hz. A DT of zero or less shows "---".
    const QString inverse = Info.DT > 0 ? QString::asprintf("%1.3f Hz", 1000.0 / Info.DT) : QStringLiteral("---");
    SetRow(r, {QStringLiteral("Time"), QString::asprintf("t1: %1.1f ms", Info.T1),
               QString::asprintf("t2: %1.1f ms", Info.T2), QString::asprintf("dt: %1.1f ms   1/dt: ", Info.DT) + inverse},
           palette().color(QPalette::Text));
    resizeRowsToContents();
    // Both scroll bars are off, so the height must fit the header, the frame and every row.
    int height = horizontalHeader()->height() + 2 * frameWidth();
    for (int i = 0; i < rowCount(); ++i)
        height += rowHeight(i);
    setFixedHeight(height);
}

void TScopeCursorTable::SetRow(int Row, const QStringList &Texts, const QColor &Color)
{
    for (int c = 0; c < Texts.size(); ++c) {
        auto *item = new QTableWidgetItem(Texts[c]);
        item->setForeground(Color);
        item->setTextAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
        setItem(Row, c, item);
    }
}
