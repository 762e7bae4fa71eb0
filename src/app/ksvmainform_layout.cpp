// The notebook pages and the status bar of the main window. The Monitor, Scope and Terminal
// pages hold the controls the window's rules use; their views come with their own components.
#include "ksvmainform.h"

#include "elidedlabel.h"
#include "modulecommandspanel.h"
#include "namedwidget.h"
#include "paintbox.h"
#include "scopecursortable.h"
#include "scopesettingscolumn.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStatusBar>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

// The notebook shows one page at a time; the tabs above it act like the page buttons of the
// tool bar, so a page that needs an identified module refuses in the same way.
void TKSVMainForm::CreatePages()
{
    // The stack and the tab bar are both made here, so CreatePages must run before any code that
    // switches pages. FKSVScope must already exist, because the Scope page's column and cursor
    // table are built on it.
    auto *central = new QWidget(this);
    FPageTabs = Named(new QTabBar(central), QStringLiteral("TabsMain"));
    FPageTabs->setDrawBase(false);
    FPageTabs->setExpanding(false);
    NbMain = Named(new QStackedWidget(central), QStringLiteral("NbMain"));
    // The order of this list fixes each page's index. The index is the same in NbMain and in
    // FPageTabs, because both are filled in the same loop and each call appends.
    const std::array<std::pair<QWidget *, const char *>, 4> pages = {{
        {CreateParameterPage(), "Parameter"},
        {CreateMonitorPage(), "Monitor"},
        {CreateScopePage(), "Scope"},
        {CreateTerminalPage(), "Terminal"},
    }};
    for (const auto &[page, caption] : pages) {
        NbMain->addWidget(page);
        FPageTabs->addTab(QString::fromLatin1(caption));
    }
    // The tab follows any change of the stack, including calls to setCurrentIndex. The blocker
    // keeps that move of the tab from reaching PageTabClicked, so a page change that was not a
    // click is not handled as one, and NbMainChange runs once per change.
    connect(NbMain, &QStackedWidget::currentChanged, this, [this](int page) {
        const QSignalBlocker quiet(FPageTabs);
        FPageTabs->setCurrentIndex(page);
        NbMainChange(page);
    });
    // A click on a tab goes to PageTabClicked, not straight to the stack, so the click can be
    // refused there.
    connect(FPageTabs, &QTabBar::currentChanged, this, &TKSVMainForm::PageTabClicked);

    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->setSpacing(0);
    layout->addWidget(FPageTabs);
    // The stack gets all the spare height, and the tab bar keeps its own height.
    layout->addWidget(NbMain, 1);
    setCentralWidget(central);
}

QWidget *TKSVMainForm::CreateParameterPage()
{
    auto *page = Named(new QWidget, QStringLiteral("TSParameter"));
    // The grid takes the spare width (stretch 1), and the commands panel keeps its size hint.
    SGridParaList = Named(new QTableWidget(page), QStringLiteral("SGridParaList"));
    FParameterPanel = new TModuleCommandsPanel(TModuleCommandsPanel::ppParameter, page);
    auto *layout = new QHBoxLayout(page);
    layout->addWidget(SGridParaList, 1);
    layout->addWidget(FParameterPanel);
    return page;
}

QWidget *TKSVMainForm::CreateMonitorPage()
{
    auto *page = Named(new QWidget, QStringLiteral("TSMonitor"));
    auto *process = Named(new QGroupBox(QStringLiteral("Process Parameter"), page), QStringLiteral("GBoxMonitor"));
    // This is a bare host inside the group; the monitor's view is placed into it by its own
    // component.
    PanelMonitorParent = Named(new QWidget(process), QStringLiteral("PanelMonitorParent"));
    auto *processLayout = new QVBoxLayout(process);
    processLayout->addWidget(PanelMonitorParent, 1);

    auto *remote = Named(new QGroupBox(QStringLiteral("Remote Control / Status Info"), page),
                         QStringLiteral("GBoxRemoteCtrl"));
    CBoxRemoteCtrlEnable = Named(new QCheckBox(QStringLiteral("Enable Remote Control"), remote),
                                 QStringLiteral("CBoxRemoteCtrlEnable"));
    BtnRemoteControl = Named(new QPushButton(QStringLiteral("Stop Remote Control"), remote),
                             QStringLiteral("BtnRemoteControl"));
    // The button starts hidden, so at first only the check box offers remote control.
    BtnRemoteControl->hide();
    auto *remoteLayout = new QVBoxLayout(remote);
    remoteLayout->setSpacing(4); // the page fits a 768 pixel screen with the status bar
    remoteLayout->addWidget(CreateStatusInfoGroup());
    remoteLayout->addWidget(CreateAnalogInputsGroup());
    remoteLayout->addWidget(CreateDigitalInputsGroup());
    remoteLayout->addWidget(CBoxRemoteCtrlEnable);
    remoteLayout->addWidget(BtnRemoteControl);
    // The stretch keeps the groups packed at the top instead of spread over the page's height.
    remoteLayout->addStretch();

    auto *layout = new QHBoxLayout(page);
    layout->addWidget(process, 1);
    layout->addWidget(remote);
    return page;
}

QWidget *TKSVMainForm::CreateAnalogInputsGroup()
{
    GBoxAnaInputs = Named(new QGroupBox(QStringLiteral("Analogue Inputs")), QStringLiteral("GBoxAnaInputs"));
    // These design captions need at least as many entries as LEditPinX. They stay in place until
    // SetupAnalogInputs and SetupAnalogInputLabels rename the pins after an identify.
    static const std::array<const char *, 5> designLabels = {"Pin 9/10", "Pin 6", "Pin 13", "Pin 14", "Pin 29"};
    auto *form = new QFormLayout;
    for (int i = 0; i < int(LEditPinX.size()); ++i) {
        LEditPinX[i] = Named(new QLineEdit(QStringLiteral("0"), GBoxAnaInputs), QStringLiteral("LEditPinX%1").arg(i));
        LEditPinX[i]->setEnabled(false);
        FPinLabels[i] = Named(new QLabel(QString::fromLatin1(designLabels[i]), GBoxAnaInputs),
                              QStringLiteral("LEditPinX%1Label").arg(i));
        // Making the edit the label's buddy lets the label's mnemonic move focus to that edit.
        FPinLabels[i]->setBuddy(LEditPinX[i]);
        form->addRow(FPinLabels[i], LEditPinX[i]);
    }
    TBarAnaInputs = Named(new QSlider(Qt::Horizontal, GBoxAnaInputs), QStringLiteral("TBarAnaInputs"));
    // A range of 0 to 10000 with a tick every 1000 draws eleven tick marks.
    TBarAnaInputs->setRange(0, 10000);
    TBarAnaInputs->setTickPosition(QSlider::TicksBelow);
    TBarAnaInputs->setTickInterval(1000);
    TBarAnaInputs->setEnabled(false);
    LabelTBarMin = Named(new QLabel(GBoxAnaInputs), QStringLiteral("LabelTBarMin"));
    LabelTBarMax = Named(new QLabel(GBoxAnaInputs), QStringLiteral("LabelTBarMax"));
    // The stretch pushes the minimum and maximum labels apart, under the two ends of the slider.
    auto *range = new QHBoxLayout;
    range->addWidget(LabelTBarMin);
    range->addStretch();
    range->addWidget(LabelTBarMax);

    auto *layout = new QVBoxLayout(GBoxAnaInputs);
    layout->addLayout(form);
    layout->addWidget(TBarAnaInputs);
    layout->addLayout(range);
    return GBoxAnaInputs;
}

QWidget *TKSVMainForm::CreateDigitalInputsGroup()
{
    // This title has the same text as DigitalInputsCaption, which IdentifyActExecute writes back
    // before SetupModeButtons may lengthen it.
    GroupBox19 = Named(new QGroupBox(QStringLiteral("Digital Inputs / Outputs")), QStringLiteral("GroupBox19"));
    auto *layout = new QGridLayout(GroupBox19);
    layout->setVerticalSpacing(2);
    for (int i = 0; i < int(CBDInp.size()); ++i) {
        CBDInp[i] = Named(new QCheckBox(GroupBox19), QStringLiteral("CBDInp%1").arg(i));
        CBDInp[i]->setEnabled(false);
        // The boxes fill columns of four. For example, box 5 goes to row 1 of column 1, and boxes
        // 0 to 3 make up column 0.
        layout->addWidget(CBDInp[i], i % 4, i / 4);
    }
    // The captions must be set before the group is fitted, because the fitting measures the boxes
    // as they are then. ResetDigitalInputCaptions leaves three boxes named and hides the rest.
    ResetDigitalInputCaptions();
    FitDigitalInputsGroup();
    return GroupBox19;
}

// The group is as wide as its boxes need; a long caption (the commissioning assistant's) is cut
// at its edge rather than pushing the page past a 1024 pixel screen.
void TKSVMainForm::FitDigitalInputsGroup()
{
    GroupBox19->setMinimumWidth(0);
    // The minimum width comes from the layout's minimum, which depends on the visible boxes and
    // not on the title. This function is called again after the captions change.
    GroupBox19->setMinimumWidth(GroupBox19->layout()->minimumSize().width());
}

QWidget *TKSVMainForm::CreateScopePage()
{
    auto *page = Named(new QWidget, QStringLiteral("TSScope"));
    FScopeColumn = new TScopeSettingsColumn(FKSVScope.get(), page);
    // These are the column's own buttons, also kept under the window's names.
    BtnStart = FScopeColumn->BtnStart();
    BtnStop = FScopeColumn->BtnStop();
    // Offset of the sampling period in ms; not shown, kept at 20.
    CBoxOffsetTime = Named(new QComboBox(page), QStringLiteral("CBoxOffsetTime"));
    // This gives 21 entries: 0, 5, 10, and so on up to 100.
    for (int offset = 0; offset <= 100; offset += 5)
        CBoxOffsetTime->addItem(QString::number(offset));
    CBoxOffsetTime->setCurrentText(QStringLiteral("20"));
    CBoxOffsetTime->hide();

    auto *display = Named(new QFrame(page), QStringLiteral("Panel7"));
    display->setFrameShape(QFrame::StyledPanel);
    // The plot takes the spare height, and the cursor table sits below it.
    PBoxScope = Named(new TPaintBox(display), QStringLiteral("PBoxScope"));
    auto *displayLayout = new QVBoxLayout(display);
    displayLayout->setContentsMargins(0, 0, 0, 0);
    displayLayout->addWidget(PBoxScope, 1);
    FScopeCursorTable = Named(new TScopeCursorTable(FKSVScope.get(), display), QStringLiteral("TblCursorValues"));
    displayLayout->addWidget(FScopeCursorTable);

    // The column scrolls on a screen too low for all its groups.
    auto *column = Named(new QScrollArea(page), QStringLiteral("ScrollScopeSettings"));
    column->setWidget(FScopeColumn);
    column->setWidgetResizable(true);
    column->setFrameShape(QFrame::NoFrame);
    column->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The width includes a vertical scroll bar's width, so when the bar appears it does not cover
    // the groups. Horizontal scrolling is switched off.
    column->setFixedWidth(FScopeColumn->sizeHint().width() + column->verticalScrollBar()->sizeHint().width());

    auto *layout = new QHBoxLayout(page);
    layout->addWidget(column);
    // The display takes all the remaining width, and the column keeps its fixed width.
    layout->addWidget(display, 1);
    return page;
}

QWidget *TKSVMainForm::CreateTerminalPage()
{
    auto *page = Named(new QWidget, QStringLiteral("TSTerminal"));
    KSVTermEditor = Named(new QTextEdit(page), QStringLiteral("KSVTermEditor"));
    // This is the same panel type as on the Parameter page, in its terminal role.
    // UpdateModuleCommands enables both panels together.
    FTerminalPanel = new TModuleCommandsPanel(TModuleCommandsPanel::ppTerminal, page);
    auto *layout = new QHBoxLayout(page);
    layout->addWidget(KSVTermEditor, 1);
    layout->addWidget(FTerminalPanel);
    return page;
}

// Seven panels, then the progress of a running operation.
void TKSVMainForm::CreateStatusBar()
{
    auto *bar = statusBar();
    bar->setObjectName(QStringLiteral("SBar"));
    // The table holds seven panels. SetStatusText writes into indices 0 to 4: port state, port
    // name, transfer mode, rate and module ID.
    bar->setSizeGripEnabled(false);
    // Design width and the longest text a panel shows, so nothing is cut at larger fonts.
    struct TPanelSize {
        int Width;
        const char *Longest;
    };
    static const std::array<TPanelSize, 7> panels = {{
        {70, "port closed"},
        {70, "Port: Simulated module"},
        {40, "HDX"},
        {110, "115.2 KBaud"},
        {200, ""},
        {220, ""},
        {220, ""},
    }};
    for (int i = 0; i < int(panels.size()); ++i) {
        // The free-text panels (module ID, cursor read-outs) cut a long text short rather than
        // grow over their neighbours.
        QLabel *label = *panels[i].Longest ? new QLabel(bar) : new TElidedLabel(bar);
        auto *panel = Named(label, QStringLiteral("SBarPanel%1").arg(i));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        if (*panels[i].Longest) {
            // The panel is fixed to the wider of two widths: its design width, or its longest text
            // plus 12. For example, if "HDX" measures 25 pixels, 37 is less than 40, so 40 stays;
            // at a font where it measures 35, the result 47 wins.
            const int textWidth = panel->fontMetrics().horizontalAdvance(QString::fromLatin1(panels[i].Longest)) + 12;
            panel->setFixedWidth(std::max(panels[i].Width, textWidth));
            bar->addWidget(panel);
        } else {
            // The free-text panels keep their design width where the window has room and give
            // way on a narrow one, rather than being pushed over their neighbours.
            panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            panel->setMaximumWidth(panels[i].Width);
            panel->setProperty("DesignWidth", panels[i].Width);
            // The design width is also the stretch factor, so the 200, 220 and 220 panels share
            // spare room in that proportion, each capped at its maximum width. The Ignored policy
            // lets them shrink below their text.
            bar->addWidget(panel, panels[i].Width);
        }
        // Each panel is stored under its index in the table above.
        SBarPanels[i] = panel;
    }
    SBarSamplePeriod = Named(new QLabel(bar), QStringLiteral("SBarSamplePeriod"));
    SBarSamplePeriod->setFrameShape(QFrame::Panel);
    SBarSamplePeriod->setFrameShadow(QFrame::Sunken);
    SBarSamplePeriod->setToolTip(QStringLiteral("The time between two sets of samples as taken"));
    bar->addWidget(SBarSamplePeriod);
    // The sample-period panel sits after the seven panels and starts hidden.
    SBarSamplePeriod->hide();
    LabelProgress = Named(new QLabel(bar), QStringLiteral("LabelProgress"));
    // The progress label takes the space left over (stretch 1) after the fixed and capped panels.
    bar->addWidget(LabelProgress, 1);
    FProgressClear = new QTimer(this);
    FProgressClear->setSingleShot(true);
    // When the single-shot timer fires, it empties the progress text. Restarting the timer before
    // then moves that moment later.
    connect(FProgressClear, &QTimer::timeout, LabelProgress, &QLabel::clear);
    // Hard to overlook on any page while the PC drives the module's inputs.
    SBarRemote = Named(new QLabel(QStringLiteral("REMOTE"), bar), QStringLiteral("SBarRemote"));
    SBarRemote->setAlignment(Qt::AlignCenter);
    SBarRemote->setStyleSheet(QStringLiteral("QLabel { background: #C00000; color: white; font-weight: bold; "
                                             "padding: 0 8px; }"));
    SBarRemote->setToolTip(QStringLiteral("Remote control is on: the PC drives the module's inputs"));
    // A permanent widget sits at the right end of the bar, and Qt's temporary status messages do
    // not cover it. The label starts hidden.
    bar->addPermanentWidget(SBarRemote);
    SBarRemote->hide();
    SBarOffline = Named(new QLabel(bar), QStringLiteral("SBarOffline"));
    SBarOffline->setFrameShape(QFrame::Panel);
    SBarOffline->setFrameShadow(QFrame::Sunken);
    // The offline label is also permanent, placed beside REMOTE, and starts hidden.
    bar->addPermanentWidget(SBarOffline);
    SBarOffline->hide();
}
