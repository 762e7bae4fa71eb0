/*
 * Turns the engine's module data into a TReportDocument. Build checks that command data exists,
 * reads the access code when a port is open, optionally compares the module against a reference
 * parameter file, and only then appends blocks in a fixed order: header fields, module,
 * parameters, differences, live values, scope picture and signatures. Compare fills FDiffering
 * with lower-case names, and AddParameters reads that set to mark rows, so the comparison has to
 * run before the parameter table is built. Every failure goes through Fail, which stores the
 * message and whether the reference file is to blame for Error() and FileProblem().
 */
#include "reportbuilder.h"

#include "ksvmodcommprot.h"
#include "modainparacmd.h"
#include "modccparacmd.h"
#include "modcommandlist.h"
#include "modid.h"
#include "modproccommand.h"
#include "modprocessdata.h"
#include "modstatusbitcommand.h"
#include "modstatusinfodata.h"
#include "paramset.h"
#include "paramsetcompare.h"
#include "paramsetfile.h"
#include "livepass.h"

#include <QFileInfo>
#include <QLocale>

namespace {

// GCode bits. Parameters in the maker group are never printed; parameters in the password group
// are printed only when the access code has the same bit set.
constexpr uint16_t MakerGroup = 1u << 6;
constexpr uint16_t PasswordGroup = 1u << 7;
const QString Mark = QStringLiteral("*");

// Empty request fields and empty parts of the module ID show as "-" rather than as a blank cell.
QString OrDash(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("-") : text;
}

// The value of a parameter as one short line: the module's own value text, spaces folded.
QString ValueOf(const TModCtrlCommand &cmd)
{
    return cmd.ValueText().simplified();
}

// Example: a GCode of 0x40 is always skipped. A GCode of 0x80 is skipped with access code 0x0000
// and printed with 0x0080, provided its command type is one of the four listed.
bool Printed(const TModCtrlCommand &cmd, uint16_t accessCode)
{
    if (cmd.GCode & MakerGroup)
        return false;
    if ((cmd.GCode & PasswordGroup) && !(accessCode & PasswordGroup))
        return false;
    switch (cmd.CmdType()) {
    case 1: // text
    case 2: // number
    case 6: // curve
    case 7: // analogue input
        return true;
    default:
        return false;
    }
}

} // namespace

// Count 1 gives the singular form. Every other count, including 0, gives "N parameters differ from
// REFERENCE".
QString TReportBuilder::DifferenceSummary(int Count, const QString &Reference)
{
    return Count == 1 ? QStringLiteral("1 parameter differs from %1").arg(Reference)
                      : QStringLiteral("%1 parameters differ from %2").arg(Count).arg(Reference);
}

// Always returns false, so callers can write "return Fail(...)" and leave with both the message
// and the file flag set.
bool TReportBuilder::Fail(const QString &Error, bool FileProblem)
{
    FError = Error;
    FFileProblem = FileProblem;
    return false;
}

bool TReportBuilder::Connected() const
{
    return FEngine.PortOpen();
}

bool TReportBuilder::Build(const TReportRequest &Request, TReportDocument &Document)
{
    // The state of a previous Build is reset here. Without the reset, names from an earlier
    // comparison in FDiffering would mark rows of this report.
    FError.clear();
    FFileProblem = false;
    FDiffering.clear();
    if (!FEngine.CmdListValid())
        return Fail(QStringLiteral("no module is identified and no offline data is loaded"));
    // Stays empty offline. AddModule then prints "offline data", and AddParameters receives
    // 0xFFFF, whose password bit is set, so password-group parameters are printed offline.
    std::optional<uint16_t> accessCode;
    if (Connected()) {
        uint16_t code = 0;
        if (!FEngine.ReadAccessCode(code))
            return Fail(QStringLiteral("the module did not answer when its access code (ACODE) was read"));
        accessCode = code;
    }
    TParamSetCompare differences;
    // Headings and table columns show only the file name; Compare still receives the full path.
    const QString reference = QFileInfo(Request.Reference).fileName();
    // All checks that can fail run before Document is reset, so a failure here leaves the caller's
    // document untouched. A failure in AddLiveValues, further down, returns false after the
    // document has already been partly filled.
    if (!Request.Reference.isEmpty() && !Compare(Request.Reference, differences))
        return false;
    if (Request.LiveValues && !Connected())
        return Fail(QStringLiteral("live values need a connected module"));

    Document = TReportDocument();
    Document.Title = Request.Title.isEmpty() ? QStringLiteral("Commissioning Report") : Request.Title;
    Document.Brand = Request.Brand;
    Document.Footer = FEngine.ModId();
    Document.Created = QDateTime::currentDateTime();
    AddHeader(Request, Document);
    AddModule(Document, accessCode);
    AddParameters(Document, accessCode.value_or(0xFFFF), reference);
    if (!Request.Reference.isEmpty())
        AddDifferences(Document, differences, reference);
    // Needs the difference set and the parameter blocks to be in place already, because it runs
    // after them and appends to the same document.
    if (Request.LiveValues && !AddLiveValues(Document))
        return false;
    if (!Request.ScopePicture.isNull()) {
        Document.AddHeading(QStringLiteral("Scope"));
        Document.AddImage(Request.ScopePicture, Request.ScopeCaption);
    }
    AddSignatures(Request, Document);
    return true;
}

void TReportBuilder::AddHeader(const TReportRequest &Request, TReportDocument &Document) const
{
    // The date uses the C locale with a fixed pattern, so it reads the same whatever the system
    // locale is.
    Document.AddFields({{QStringLiteral("Customer"), OrDash(Request.Customer)},
                        {QStringLiteral("Machine / site"), OrDash(Request.Site)},
                        {QStringLiteral("Engineer"), OrDash(Request.Engineer)},
                        {QStringLiteral("Date"), QLocale::c().toString(Document.Created, QStringLiteral("dd.MM.yyyy hh:mm"))}});
}

void TReportBuilder::AddModule(TReportDocument &Document, std::optional<uint16_t> AccessCode) const
{
    const QString id = FEngine.ModId();
    QString type;
    ParseModId(id, type);
    const bool connected = Connected();
    Document.AddHeading(QStringLiteral("Module"));
    Document.AddFields(
        {{QStringLiteral("ID text"), id},
         {QStringLiteral("Module type"), OrDash(type)},
         {QStringLiteral("Firmware version"), OrDash(ModIdFirmware(id))},
         {QStringLiteral("Serial number"), OrDash(ModIdSerial(id))},
         {QStringLiteral("Line rate"), connected ? QStringLiteral("%1 bit/s (%2)")
                                                       .arg(ModBaudrates[FEngine.BaudRate()])
                                                       .arg(TransferModeNames[FEngine.TransferMode()])
                                                 : QStringLiteral("offline data")},
         {QStringLiteral("Access code"), AccessCode ? QStringLiteral("%1 (0x%2)")
                                                           .arg(*AccessCode)
                                                           .arg(*AccessCode, 4, 16, QLatin1Char('0'))
                                                     : QStringLiteral("offline data")}});
}

// One row per printed parameter. A curve command becomes one row per point, named like "cc:3", and
// its help text appears only on the first point's row. A row is marked with "*" and shaded when
// its lower-cased name is in FDiffering.
void TReportBuilder::AddParameters(TReportDocument &Document, uint16_t AccessCode, const QString &Reference) const
{
    TReportDocument::TTable table;
    table.Columns = {QString(), QStringLiteral("Parameter"), QStringLiteral("Value"), QStringLiteral("Description")};
    table.Widths = {0.04, 0.22, 0.24, 0.50};
    const auto add = [&](const QString &name, const QString &value, const QString &help) {
        // Compare stores names in lower case, so this lookup ignores case.
        const bool differs = FDiffering.contains(name.toLower());
        table.Rows << QStringList{differs ? Mark : QString(), name, value, help};
        table.Marked << differs;
    };
    const TModCommandList &list = *FEngine.CmdList();
    for (int i = 0; i < list.Count(); ++i) {
        const auto *cmd = dynamic_cast<const TModCtrlCommand *>(list.Command(i));
        if (!cmd || !Printed(*cmd, AccessCode))
            continue;
        if (const auto *curve = dynamic_cast<const TModCCParaCmd *>(cmd)) {
            for (int p = TModCCParaCmd::MinPoint; p <= TModCCParaCmd::MaxPoint; ++p)
                add(cmd->Name + QLatin1Char(':') + QString::number(p),
                    QStringLiteral("%1 %2").arg(curve->GetPoint(p).X).arg(curve->GetPoint(p).Y),
                    p == TModCCParaCmd::MinPoint ? cmd->Help : QString());
        } else {
            add(cmd->Name, ValueOf(*cmd), cmd->Help);
        }
    }
    Document.AddHeading(QStringLiteral("Parameters"));
    Document.AddTable(table);
    if (!FDiffering.isEmpty())
        Document.AddText(QStringLiteral("* differs from %1").arg(Reference));
}

// A .par file holds one module and always uses index 0. A .ksv file is searched by the module ID.
// If that search fails but the file holds exactly one module, that module is used anyway;
// otherwise the comparison fails as a file problem.
bool TReportBuilder::Compare(const QString &Reference, TParamSetCompare &Result)
{
    if (TParamSetFile::KindOf(Reference) == TParamSetFile::fkOther)
        return Fail(QStringLiteral("the reference file %1 must end in .ksv or .par").arg(Reference), true);
    TParamSetFile file;
    if (!file.Open(Reference))
        return Fail(file.Error(), true);
    int index = file.Kind() == TParamSetFile::fkPar ? 0 : file.IndexOfModule(FEngine.ModId());
    if (index < 0 && file.ModuleIds().size() == 1)
        index = 0;
    if (index < 0)
        return Fail(QStringLiteral("%1 holds no data of the module %2").arg(Reference, FEngine.ModId()), true);
    // The module's current parameters, built from its command list. They are the first side of the
    // comparison and are also passed to Load.
    const TParamSet module = TParamSet::FromCommands(*FEngine.CmdList());
    TParamSet reference;
    if (!file.Load(index, &module, reference))
        return Fail(file.Error(), true);
    Result = TParamSetCompare(module, reference);
    // Collects the names of differing rows for AddParameters. Lower-casing them makes the later
    // lookup ignore case.
    for (const TParamDiffRow &row : Result.Rows())
        FDiffering << row.Name.toLower();
    return true;
}

void TReportBuilder::AddDifferences(TReportDocument &Document, const TParamSetCompare &Result,
                                    const QString &Reference) const
{
    // Differences are the entries that are not equal. Example: 40 entries with 37 equal gives 3,
    // shown as "3 parameters differ from x.ksv". When the count is 0, only the summary line is
    // written and no table follows.
    const int count = int(Result.Entries().size()) - Result.Count(TParamDiff::dsEqual);
    Document.AddHeading(QStringLiteral("Differences to %1").arg(Reference));
    Document.AddText(DifferenceSummary(count, Reference), true);
    if (count == 0)
        return;
    TReportDocument::TTable table;
    table.Columns = {QStringLiteral("Parameter"), QStringLiteral("Module"), Reference};
    table.Widths = {0.30, 0.35, 0.35};
    const QString missing = QStringLiteral("(not present)");
    for (const TParamDiffRow &row : Result.Rows()) {
        // An empty value on either side means the parameter exists on only one side, and it is
        // shown as "(not present)".
        table.Rows << QStringList{row.Name, row.First.isEmpty() ? missing : row.First,
                                  row.Second.isEmpty() ? missing : row.Second};
        table.Marked << true;
    }
    Document.AddTable(table);
}

bool TReportBuilder::AddLiveValues(TReportDocument &Document)
{
    // A pass that is already running is refused rather than started again.
    if (FEngine.MonitorPassRunning())
        return Fail(QStringLiteral("the monitor was still polling the module"));
    TLivePass pass;
    // The inputs come through the engine's event, which the window also listens to.
    const auto inputs = FEngine.OnDigitalInputStateInfo;
    FEngine.OnDigitalInputStateInfo = [&](TKSVModCommProt *sender, uint8_t state) {
        pass.UpdateInputs(state);
        if (inputs)
            inputs(sender, state);
    };
    const bool answered = FEngine.TakeMonitorPass(pass);
    // The handler is put back right after the pass and before any return. The wrapper refers to
    // the local pass, so leaving it installed would let later events reach an object that no
    // longer exists.
    FEngine.OnDigitalInputStateInfo = inputs;
    if (!answered)
        return Fail(QStringLiteral("no process value of the module answered when the live values were read"));
    AddLivePass(Document, pass);
    return true;
}

void TReportBuilder::AddLivePass(TReportDocument &Document, const TLivePass &Pass) const
{
    Document.AddHeading(QStringLiteral("Live values at %1")
                            .arg(QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("hh:mm:ss"))));
    TReportDocument::TTable values;
    values.Columns = {QStringLiteral("Process value"), QStringLiteral("Value"), QStringLiteral("Unit"),
                      QStringLiteral("Description")};
    values.Widths = {0.22, 0.18, 0.12, 0.48};
    const TModProcessData &data = Pass.ProcessData();
    // A process value that did not answer in this pass keeps its row, with "no answer" in place of
    // a value.
    for (int i = 0; i < data.Count(); ++i)
        if (const TModProcCommand *proc = data.ProcCommand(i))
            values.Rows << QStringList{proc->Name, Pass.Received(i) ? proc->ValueText() : QStringLiteral("no answer"),
                                       proc->PhysUnit, proc->Help};
    if (!values.Rows.isEmpty())
        Document.AddTable(values);
    // The input line appears only when the module supports remote control. Example: state 5 prints
    // "Digital inputs: 0x05".
    if (FEngine.RemoteCtrlSupported())
        Document.AddText(Pass.Inputs() ? QStringLiteral("Digital inputs: 0x%1 (bit i = input i)")
                                             .arg(unsigned(*Pass.Inputs()), 2, 16, QLatin1Char('0'))
                                       : QStringLiteral("Digital inputs: no answer"));

    const TModStatusInfoData &status = *FEngine.StatusInfo();
    if (status.Count() > 0) {
        TReportDocument::TTable bits;
        bits.Columns = {QStringLiteral("Status bit"), QStringLiteral("State"), QStringLiteral("Description")};
        bits.Widths = {0.25, 0.15, 0.60};
        const std::optional<uint16_t> mask = Pass.StatusMask();
        for (int i = 0; i < status.Count(); ++i) {
            const TModStatusBitCommand *bit = status.StatusBit(i);
            if (!bit)
                continue;
            // Bit i of the 16-bit LED mask gives the state. Example: mask 0x0005 shows bits 0 and
            // 2 as "on" and the rest as "off". Entries at index 16 or above, and every entry when
            // no mask arrived, show "no answer".
            const QString state = !mask || i >= 16 ? QStringLiteral("no answer")
                                  : (*mask >> i) & 1 ? QStringLiteral("on")
                                                     : QStringLiteral("off");
            bits.Rows << QStringList{bit->Caption(), state, bit->HintText};
        }
        Document.AddTable(bits);
    }
}

void TReportBuilder::AddSignatures(const TReportRequest &Request, TReportDocument &Document) const
{
    Document.AddHeading(QStringLiteral("Acceptance"));
    Document.AddSignatures({{QStringLiteral("Engineer"), Request.Engineer},
                            {QStringLiteral("Customer"), Request.Customer}});
}
