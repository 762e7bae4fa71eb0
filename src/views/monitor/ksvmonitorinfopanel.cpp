/*
 * Builds a framed read-out row from four labels in a grid. The name, value and unit sit on the top
 * row, and the help text spans all three columns below. The name font is applied to the three top
 * labels together through ApplyParaFont, and the help font only to the bottom label. Both fonts
 * feed RowHeight, which the constructor uses for the starting size. ShowTexts writes all four
 * labels, and SetParaWidth only raises the name column's minimum width.
 */
#include "ksvmonitorinfopanel.h"

#include <QGridLayout>
#include <QLabel>

namespace {
// Minimum width of the unit column in pixels, so a short unit still keeps a steady column.
constexpr int UnitWidth = 60;
}

TKSVMonitorInfoPanel::TKSVMonitorInfoPanel(QWidget *Parent)
    : QFrame(Parent),
      FParaFont(QStringLiteral("Arial"), 20),
      FInfoFont(QStringLiteral("Arial"), 8)
{
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    FInfo = new QLabel(this);
    FPara = new QLabel(this);
    FPUnit = new QLabel(this);
    FData = new QLabel(this);
    FInfo->setObjectName(QStringLiteral("Info"));
    FPara->setObjectName(QStringLiteral("Para"));
    FPUnit->setObjectName(QStringLiteral("PUnit"));
    FData->setObjectName(QStringLiteral("Data"));
    FInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FPara->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    FPUnit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FData->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Names and units longer than their columns widen them, at the value's cost.
    FPUnit->setMinimumWidth(UnitWidth);
    // A long help text is cut at the panel's edge rather than widening the row.
    FInfo->setMinimumWidth(1);
    // Ignored horizontally means the label's size hint never pushes the layout wider; with the
    // minimum width of 1 it takes only the width the three columns above leave.
    FInfo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(4, 1, 4, 1);
    layout->setHorizontalSpacing(6);
    layout->setVerticalSpacing(0);
    layout->addWidget(FPara, 0, 0);
    layout->addWidget(FData, 0, 1);
    layout->addWidget(FPUnit, 0, 2);
    // Row 1, column 0, one row high and three columns wide, so the help text runs under name,
    // value and unit together.
    layout->addWidget(FInfo, 1, 0, 1, 3);
    // Only the value column stretches, so extra width lands between the name and the unit, and the
    // right-aligned value stays next to its unit.
    layout->setColumnStretch(1, 1);
    // Row 0 takes any extra height, which keeps the help text at its natural height along the
    // bottom.
    layout->setRowStretch(0, 1);

    // Default name column minimum; TMonitorForm sets its own value on each panel after
    // construction.
    SetParaWidth(70);
    ApplyParaFont();
    FInfo->setFont(FInfoFont);
    // Starts at the design width and at DesignHeight, or taller when the two fonts need more.
    resize(DesignWidth, RowHeight());
}

void TKSVMonitorInfoPanel::SetParaFont(const QFont &Font)
{
    FParaFont = Font;
    ApplyParaFont();
}

void TKSVMonitorInfoPanel::SetInfoFont(const QFont &Font)
{
    FInfoFont = Font;
    FInfo->setFont(FInfoFont);
}

void TKSVMonitorInfoPanel::ApplyParaFont()
{
    for (QLabel *label : {FPara, FData, FPUnit})
        label->setFont(FParaFont);
}

int TKSVMonitorInfoPanel::RowHeight() const
{
    // Two text lines plus 4 pixels. For example, font heights of 23 and 11 give 38, which is below
    // 55, so 55 is returned.
    const int needed = QFontMetrics(FParaFont).height() + QFontMetrics(FInfoFont).height() + 4;
    return std::max(DesignHeight, needed);
}

void TKSVMonitorInfoPanel::SetParaWidth(int Width)
{
    FPara->setMinimumWidth(Width);
}

void TKSVMonitorInfoPanel::ShowTexts(const QString &Name, const QString &Help, const QString &Unit,
                                     const QString &Value)
{
    FPara->setText(Name);
    FInfo->setText(Help);
    FPUnit->setText(Unit);
    FData->setText(Value);
}
