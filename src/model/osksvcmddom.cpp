/*
 * Reads and writes module command lists kept in an XML document. Each Modul element, keyed by its
 * ID attribute, holds four sections (Commands, ProzessData, StatusInfo, RemoteCtrl), and their
 * elements become commands in four lists set on the object. LoadModule clears those lists and
 * rebuilds them from one module. LoadValues only copies parameter values into control commands
 * already listed, matched by name. SaveModule rewrites one module in an existing file, or in a
 * fresh document when no file exists. Commands with the cgMaker bit in GCode are skipped in both
 * directions, and AttributeOrder gives the attribute order for each element name.
 */
#include "osksvcmddom.h"

#include "cmdtables.h"
#include "modainparacmd.h"
#include "modccparacmd.h"
#include "modcommandlist.h"
#include "modnumparacmd.h"
#include "modprocessdata.h"
#include "modremotectrlcommandlist.h"
#include "modstatusinfodata.h"
#include "modtext.h"
#include "modtextparacmd.h"

#include <QFileInfo>
#include <QHash>

namespace {

// The root tag, and the only version LoadFromFile accepts.
const QString RootElementName = QStringLiteral("ZOLT-ModulCmdList");
const QString FileVersion = QStringLiteral("1.0");

// Attribute readers: a missing attribute, or one that is no integer, leaves the field alone.
bool ReadInt(const QDomElement &e, const QString &name, int32_t &value)
{
    return e.hasAttribute(name) && TryStrToInt32(e.attribute(name), value);
}

template <typename T>
void ReadLow(const QDomElement &e, const QString &name, T &field)
{
    int32_t value = 0;
    // A narrow T keeps only the low bits. For example, 300 read into a uint8_t field gives 44.
    if (ReadInt(e, name, value))
        field = T(value); // the low byte or word, as the module's own fields
}

void ReadBool(const QDomElement &e, const QString &name, bool &field)
{
    if (!e.hasAttribute(name))
        return;
    const QString text = e.attribute(name);
    int32_t value = 0;
    // "True" and "False" are accepted in any letter case, and otherwise an integer, where any
    // nonzero value is true. Other text such as "yes" leaves the field unchanged.
    if (text.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
        field = true;
    else if (text.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0)
        field = false;
    else if (TryStrToInt32(text, value))
        field = value != 0;
}

void ReadText(const QDomElement &e, const QString &name, QString &field)
{
    if (e.hasAttribute(name))
        field = e.attribute(name);
}

bool ReadType(const QDomElement &e, uint8_t &type)
{
    int32_t value = 0;
    if (!ReadInt(e, QStringLiteral("Type"), value))
        return false;
    // The type is truncated to a byte as well, so a Type of 257 selects type 1.
    type = uint8_t(value);
    return true;
}

void ReadCommon(const QDomElement &e, TModBaseCommand &cmd)
{
    ReadText(e, QStringLiteral("Name"), cmd.Name);
    ReadLow(e, QStringLiteral("AType"), cmd.AType);
    ReadLow(e, QStringLiteral("VType"), cmd.VType);
    ReadLow(e, QStringLiteral("GCode"), cmd.GCode);
    ReadText(e, QStringLiteral("Help"), cmd.Help);
}

// Attribute names count from zero whatever MinPoint is. With a MinPoint of 1, point 1 would be
// written as X0 and Y0.
QString PointAttribute(QChar axis, int i)
{
    return axis + QString::number(i - TModCCParaCmd::MinPoint);
}

// A coordinate missing from the file repeats the one of the point before (0 for the first).
void ReadCurve(const QDomElement &para, TModCCParaCmd &curve)
{
    TCCPoint previous;
    for (int i = TModCCParaCmd::MinPoint; i <= TModCCParaCmd::MaxPoint; ++i) {
        TCCPoint point = previous;
        ReadInt(para, PointAttribute(u'X', i), point.X);
        ReadInt(para, PointAttribute(u'Y', i), point.Y);
        curve.SetPoint(i, point);
        previous = point;
    }
}

// Stores the value attributes of a "Para" element by the class of cmd.
void ReadValue(const QDomElement &para, TModCtrlCommand &cmd)
{
    // Text values go through SetTxt, while the other classes get their fields written directly. A
    // command of any other class is left untouched.
    if (auto *text = dynamic_cast<TModTextParaCmd *>(&cmd)) {
        if (para.hasAttribute(QStringLiteral("Txt")))
            text->SetTxt(para.attribute(QStringLiteral("Txt")));
    } else if (auto *num = dynamic_cast<TModNumParaCmd *>(&cmd)) {
        ReadInt(para, QStringLiteral("Val"), num->Val);
    } else if (auto *curve = dynamic_cast<TModCCParaCmd *>(&cmd)) {
        ReadCurve(para, *curve);
    } else if (auto *ain = dynamic_cast<TModAinParaCmd *>(&cmd)) {
        ReadInt(para, QStringLiteral("A"), ain->A);
        ReadInt(para, QStringLiteral("B"), ain->B);
        ReadInt(para, QStringLiteral("C"), ain->C);
        ReadLow(para, QStringLiteral("X"), ain->X);
    }
}

// Maps the file's Type numbers to the four parameter classes. Any other type yields null, and the
// caller skips that element.
std::unique_ptr<TModCtrlCommand> NewFileCommand(uint8_t type)
{
    switch (type) {
    case 1: return std::make_unique<TModTextParaCmd>();
    case 2: return std::make_unique<TModNumParaCmd>();
    case 6: return std::make_unique<TModCCParaCmd>();
    case 7: return std::make_unique<TModAinParaCmd>();
    default: return nullptr;
    }
}

bool IsMakerInternal(const TModBaseCommand &cmd)
{
    // True when the GCode bit numbered cgMaker is set.
    return cmd.GCode & (1u << cgMaker);
}

void SetInt(QDomElement &e, const QString &name, qint64 value)
{
    e.setAttribute(name, QString::number(value));
}

QString BoolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// Joins value-list items with "|". Items that the split would not give back unchanged (holding
// "|" or a quote, or blanks at the ends of the text) are quoted; plain items are written as
// they are.
QString JoinValueList(const QStringList &items)
{
    // For example, items a|b and c join to "a|b"|c, and an item holding a quote has that quote
    // doubled inside its own quotes. Only the first item's first character and the last item's
    // last character are tested as edge blanks, where a blank is any character with code 32 or
    // less.
    QStringList parts;
    for (int i = 0; i < items.size(); ++i) {
        const QString &item = items[i];
        const bool edgeBlank = (i == 0 && !item.isEmpty() && item.front().unicode() <= 32)
            || (i == items.size() - 1 && !item.isEmpty() && item.back().unicode() <= 32);
        if (item.contains(u'|') || item.contains(u'"') || edgeBlank)
            parts << u'"' + QString(item).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
        else
            parts << item;
    }
    return parts.join(u'|');
}

void WriteCommon(QDomElement &e, const TModBaseCommand &cmd)
{
    e.setAttribute(QStringLiteral("Name"), cmd.Name);
    // Type is not stored in a field: it comes from the command's class via CmdType().
    SetInt(e, QStringLiteral("Type"), cmd.CmdType());
    SetInt(e, QStringLiteral("AType"), cmd.AType);
}

// The element is taken by value, but QDomElement is a handle to a shared node, so attributes set
// here land in the document.
void WriteValue(QDomElement para, const TModCtrlCommand &cmd)
{
    if (auto *text = dynamic_cast<const TModTextParaCmd *>(&cmd)) {
        para.setAttribute(QStringLiteral("Txt"), text->ValueText());
    } else if (auto *num = dynamic_cast<const TModNumParaCmd *>(&cmd)) {
        para.setAttribute(QStringLiteral("Val"), num->ValueText());
    } else if (auto *curve = dynamic_cast<const TModCCParaCmd *>(&cmd)) {
        // Every point is written, including the ones that repeat the point before.
        for (int i = TModCCParaCmd::MinPoint; i <= TModCCParaCmd::MaxPoint; ++i) {
            SetInt(para, PointAttribute(u'X', i), curve->GetPoint(i).X);
            SetInt(para, PointAttribute(u'Y', i), curve->GetPoint(i).Y);
        }
    } else if (auto *ain = dynamic_cast<const TModAinParaCmd *>(&cmd)) {
        SetInt(para, QStringLiteral("A"), ain->A);
        SetInt(para, QStringLiteral("B"), ain->B);
        SetInt(para, QStringLiteral("C"), ain->C);
        SetInt(para, QStringLiteral("X"), ain->X);
    }
}

QDomElement AppendElement(QDomElement parent, const QString &name)
{
    // appendChild returns the added node, and the new element is created by the parent's own
    // document.
    return parent.appendChild(parent.ownerDocument().createElement(name)).toElement();
}

// Entries that are no settable command, and "NoPara" commands, give an empty element.
void WriteCommands(QDomElement section, const TModCommandList &list)
{
    for (int i = 0; i < list.Count(); ++i) {
        const TModBaseCommand *cmd = list.Command(i);
        // A null entry must not be dereferenced. It falls through to the empty-element case below.
        if (cmd && IsMakerInternal(*cmd))
            continue;
        QDomElement e = AppendElement(section, QStringLiteral("CCmd"));
        auto *ctrl = dynamic_cast<const TModCtrlCommand *>(cmd);
        if (!ctrl || ctrl->CmdType() == 5)
            continue;
        WriteCommon(e, *ctrl);
        // VList is written with JoinValueList; LoadCommands reads it back with SplitValueList.
        e.setAttribute(QStringLiteral("VList"), JoinValueList(ctrl->VList));
        SetInt(e, QStringLiteral("VType"), ctrl->VType);
        SetInt(e, QStringLiteral("GCode"), ctrl->GCode);
        SetInt(e, QStringLiteral("Min"), ctrl->Min);
        SetInt(e, QStringLiteral("Max"), ctrl->Max);
        e.setAttribute(QStringLiteral("Help"), ctrl->Help);
        WriteValue(AppendElement(e, QStringLiteral("Para")), *ctrl);
    }
}

void WriteProcessData(QDomElement section, const TModProcessData &list)
{
    for (int i = 0; i < list.Count(); ++i) {
        const TModProcCommand *cmd = list.ProcCommand(i);
        // Unlike in the command section, null entries here produce no element at all.
        if (!cmd || IsMakerInternal(*cmd))
            continue;
        QDomElement e = AppendElement(section, QStringLiteral("PCmd"));
        WriteCommon(e, *cmd);
        e.setAttribute(QStringLiteral("PhysUnit"), cmd->PhysUnit);
        SetInt(e, QStringLiteral("VType"), cmd->VType);
        SetInt(e, QStringLiteral("GCode"), cmd->GCode);
        SetInt(e, QStringLiteral("CompFactor"), cmd->CompFactor);
        e.setAttribute(QStringLiteral("Help"), cmd->Help);
    }
}

void WriteStatusInfo(QDomElement section, const TModStatusInfoData &list)
{
    for (int i = 0; i < list.Count(); ++i) {
        const TModStatusBitCommand *cmd = list.StatusBit(i);
        if (!cmd || IsMakerInternal(*cmd))
            continue;
        QDomElement e = AppendElement(section, QStringLiteral("SCmd"));
        WriteCommon(e, *cmd);
        SetInt(e, QStringLiteral("GCode"), cmd->GCode);
        SetInt(e, QStringLiteral("BIndex"), cmd->BIndex);
        e.setAttribute(QStringLiteral("BActive"), BoolText(cmd->BActive));
        e.setAttribute(QStringLiteral("BInvers"), BoolText(cmd->BInvers));
        SetInt(e, QStringLiteral("BColor"), cmd->BColor);
        // HintText is saved under Help, the attribute LoadStatusInfo reads it back from.
        e.setAttribute(QStringLiteral("Help"), cmd->HintText);
    }
}

void WriteRemoteCtrl(QDomElement section, const TModRemoteCtrlCommandList &list)
{
    for (int i = 0; i < list.Count(); ++i) {
        const TModRemoteCtrlCmd *cmd = list.RemoteCmd(i);
        if (!cmd || IsMakerInternal(*cmd))
            continue;
        QDomElement e = AppendElement(section, QStringLiteral("RCmd"));
        WriteCommon(e, *cmd);
        SetInt(e, QStringLiteral("VType"), cmd->VType);
        SetInt(e, QStringLiteral("GCode"), cmd->GCode);
        e.setAttribute(QStringLiteral("Help"), cmd->Help);
    }
}

QStringList ParaAttributeOrder()
{
    // The value attributes of every parameter class come first, then the X and Y pairs point by
    // point.
    QStringList order{QStringLiteral("Txt"), QStringLiteral("Val"), QStringLiteral("A"), QStringLiteral("B"),
                      QStringLiteral("C"), QStringLiteral("X")};
    for (int i = TModCCParaCmd::MinPoint; i <= TModCCParaCmd::MaxPoint; ++i)
        order << PointAttribute(u'X', i) << PointAttribute(u'Y', i);
    return order;
}

} // namespace

TosKSVCmdDOM::TosKSVCmdDOM()
{
    SetRootName(RootElementName);
}

QStringList TosKSVCmdDOM::AttributeOrder(const QDomElement &element) const
{
    // The table is built once. A tag not listed in it gives an empty list.
    static const QHash<QString, QStringList> orders{
        {RootElementName, {QStringLiteral("version")}},
        {QStringLiteral("Modul"), {QStringLiteral("ID")}},
        {QStringLiteral("CCmd"), QStringLiteral("Name Type AType VList VType GCode Min Max Help").split(u' ')},
        {QStringLiteral("Para"), ParaAttributeOrder()},
        {QStringLiteral("PCmd"), QStringLiteral("Name Type AType PhysUnit VType GCode CompFactor Help").split(u' ')},
        {QStringLiteral("SCmd"), QStringLiteral("Name Type AType GCode BIndex BActive BInvers BColor Help").split(u' ')},
        {QStringLiteral("RCmd"), QStringLiteral("Name Type AType VType GCode Help").split(u' ')},
    };
    return orders.value(element.tagName());
}

bool TosKSVCmdDOM::SaveToFile(const QString &path)
{
    // Refuses to write a document whose root is not the command-list root, and records why.
    if (Model().documentElement().tagName() != RootName()) {
        SetLastError(QStringLiteral("The document is no command list"));
        return false;
    }
    return TosXMLBaseDOM::SaveToFile(path);
}

bool TosKSVCmdDOM::LoadFromFile(const QString &path)
{
    // The file must load and carry the root name with exactly version 1.0. Otherwise the document
    // is emptied, and the load fails with its own message.
    if (!TosXMLBaseDOM::LoadFromFile(path))
        return false;
    const QDomElement root = Model().documentElement();
    if (root.tagName() == RootName() && root.hasAttribute(QStringLiteral("version"))
        && root.attribute(QStringLiteral("version")) == FileVersion)
        return true;
    RemoveAllNodes();
    SetLastError(QStringLiteral("No command list file"));
    return false;
}

bool TosKSVCmdDOM::GetModuleIds(const QString &path, QStringList &ids)
{
    // The file replaces whatever document was loaded before. Only direct Modul children of the
    // root are looked at. IDs are appended to ids without clearing it first, and the result is
    // true only when at least one ID was found.
    if (!LoadFromFile(path))
        return false;
    bool found = false;
    const QDomElement root = Model().documentElement();
    for (QDomElement e = root.firstChildElement(QStringLiteral("Modul")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("Modul"))) {
        if (e.hasAttribute(QStringLiteral("ID"))) {
            ids << e.attribute(QStringLiteral("ID"));
            found = true;
        }
    }
    return found;
}

bool TosKSVCmdDOM::ModuleExists(const QString &path, const QString &id)
{
    QStringList ids;
    // The ID comparison here ignores case, while FindModule compares IDs exactly.
    return GetModuleIds(path, ids) && ids.contains(id, Qt::CaseInsensitive);
}

bool TosKSVCmdDOM::ListsSet() const
{
    // Loading and saving modules need all four lists.
    return CmdList && RemoteCtrlCmds && ProcessData && StatusInfo;
}

QDomElement TosKSVCmdDOM::FindModule(const QString &id, int &matches) const
{
    matches = 0;
    QDomElement first;
    // elementsByTagName searches the whole tree in document order, so nested Modul elements count
    // too. Every element with an equal ID is counted, but only the first is returned.
    const QDomNodeList modules = Model().documentElement().elementsByTagName(QStringLiteral("Modul"));
    for (int i = 0; i < modules.count(); ++i) {
        const QDomElement e = modules.item(i).toElement();
        if (e.hasAttribute(QStringLiteral("ID")) && e.attribute(QStringLiteral("ID")) == id) {
            if (matches++ == 0)
                first = e;
        }
    }
    return first;
}

bool TosKSVCmdDOM::LoadModule(const QString &path, const QString &id)
{
    // The lists are cleared only after the file has loaded. From here on, a missing or duplicated
    // ID leaves all four lists empty.
    if (!ListsSet() || !LoadFromFile(path))
        return false;
    RemoteCtrlCmds->Clear();
    CmdList->Clear();
    ProcessData->Clear();
    StatusInfo->Clear();
    int matches = 0;
    const QDomElement module = FindModule(id, matches);
    if (matches != 1)
        return false;
    // Every section is read even when one is missing; the module is complete only with all four.
    const bool commands = LoadCommands(module);
    const bool processData = LoadProcessData(module);
    const bool statusInfo = LoadStatusInfo(module);
    const bool remoteCtrl = LoadRemoteCtrl(module);
    return commands && processData && statusInfo && remoteCtrl;
}

bool TosKSVCmdDOM::LoadCommands(const QDomElement &module)
{
    const QDomElement section = module.firstChildElement(QStringLiteral("Commands"));
    if (section.isNull())
        return false;
    for (QDomElement e = section.firstChildElement(QStringLiteral("CCmd")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("CCmd"))) {
        uint8_t type = 0;
        // Elements without a usable Type, or with a type NewFileCommand does not know, are skipped
        // without failing the section.
        if (!ReadType(e, type))
            continue;
        std::unique_ptr<TModCtrlCommand> cmd = NewFileCommand(type);
        if (!cmd)
            continue;
        ReadCommon(e, *cmd);
        // Min and Max are read as full 32-bit integers, without truncation.
        ReadInt(e, QStringLiteral("Min"), cmd->Min);
        ReadInt(e, QStringLiteral("Max"), cmd->Max);
        // VList is replaced only when the attribute is present.
        if (e.hasAttribute(QStringLiteral("VList")))
            cmd->VList = SplitValueList(e.attribute(QStringLiteral("VList")));
        const QDomElement para = e.firstChildElement(QStringLiteral("Para"));
        if (!para.isNull())
            ReadValue(para, *cmd);
        // release() hands the raw pointer to the list. A maker-internal command is deleted when
        // cmd goes out of scope.
        if (!IsMakerInternal(*cmd))
            CmdList->Add(cmd.release());
    }
    // True whenever the section exists, even if it yielded no command.
    return true;
}

bool TosKSVCmdDOM::LoadProcessData(const QDomElement &module)
{
    // A missing section is a null element, whose firstChildElement is null too. The loop then does
    // nothing, and false is returned.
    const QDomElement section = module.firstChildElement(QStringLiteral("ProzessData"));
    for (QDomElement e = section.firstChildElement(QStringLiteral("PCmd")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("PCmd"))) {
        uint8_t type = 0;
        // Only Type 0 elements are taken as process data.
        if (!ReadType(e, type) || type != 0)
            continue;
        auto cmd = std::make_unique<TModProcCommand>();
        ReadCommon(e, *cmd);
        ReadText(e, QStringLiteral("PhysUnit"), cmd->PhysUnit);
        ReadInt(e, QStringLiteral("CompFactor"), cmd->CompFactor);
        if (!IsMakerInternal(*cmd))
            ProcessData->Add(cmd.release());
    }
    return !section.isNull();
}

bool TosKSVCmdDOM::LoadStatusInfo(const QDomElement &module)
{
    const QDomElement section = module.firstChildElement(QStringLiteral("StatusInfo"));
    for (QDomElement e = section.firstChildElement(QStringLiteral("SCmd")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("SCmd"))) {
        uint8_t type = 0;
        // Only Type 10 elements are taken as status bits. Fields are read one by one, because the
        // hint text goes to HintText and no VType is read.
        if (!ReadType(e, type) || type != 10)
            continue;
        auto cmd = std::make_unique<TModStatusBitCommand>();
        ReadText(e, QStringLiteral("Name"), cmd->Name);
        ReadLow(e, QStringLiteral("AType"), cmd->AType);
        ReadLow(e, QStringLiteral("BIndex"), cmd->BIndex);
        ReadLow(e, QStringLiteral("GCode"), cmd->GCode);
        ReadBool(e, QStringLiteral("BActive"), cmd->BActive);
        ReadBool(e, QStringLiteral("BInvers"), cmd->BInvers);
        ReadLow(e, QStringLiteral("BColor"), cmd->BColor);
        ReadText(e, QStringLiteral("Help"), cmd->HintText);
        if (!IsMakerInternal(*cmd))
            StatusInfo->Add(cmd.release());
    }
    return !section.isNull();
}

bool TosKSVCmdDOM::LoadRemoteCtrl(const QDomElement &module)
{
    const QDomElement section = module.firstChildElement(QStringLiteral("RemoteCtrl"));
    for (QDomElement e = section.firstChildElement(QStringLiteral("RCmd")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("RCmd"))) {
        uint8_t type = 0;
        // Only Type 11 elements are taken as remote-control commands.
        if (!ReadType(e, type) || type != 11)
            continue;
        auto cmd = std::make_unique<TModRemoteCtrlCmd>();
        ReadCommon(e, *cmd);
        if (!IsMakerInternal(*cmd))
            RemoteCtrlCmds->Add(cmd.release());
    }
    return !section.isNull();
}

bool TosKSVCmdDOM::LoadValues(const QString &path, const QString &id, QStringList *notFound)
{
    if (notFound)
        notFound->clear();
    // Only CmdList is needed. The other three lists are not touched.
    if (!CmdList || !LoadFromFile(path))
        return false;
    int matches = 0;
    const QDomElement module = FindModule(id, matches);
    if (matches != 1)
        return false;
    const QDomElement section = module.firstChildElement(QStringLiteral("Commands"));
    if (section.isNull())
        return false;
    for (QDomElement e = section.firstChildElement(QStringLiteral("CCmd")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("CCmd"))) {
        if (!e.hasAttribute(QStringLiteral("Name")))
            continue;
        const QString name = e.attribute(QStringLiteral("Name"));
        // When the lookup by name gives no control command, the name is reported in notFound and
        // the element is skipped.
        auto *cmd = dynamic_cast<TModCtrlCommand *>(CmdList->Command(CmdList->IndexOf(name)));
        if (!cmd) {
            if (notFound)
                notFound->append(name);
            continue;
        }
        const QDomElement para = e.firstChildElement(QStringLiteral("Para"));
        // Only the Para values are taken. Min, Max, VList and the other attributes in the file are
        // ignored here.
        if (!para.isNull())
            ReadValue(para, *cmd);
    }
    // True even when some names were not found.
    return true;
}

bool TosKSVCmdDOM::SaveModule(const QString &path, const QString &id)
{
    if (!ListsSet())
        return false;
    if (!LoadFromFile(path)) {
        if (QFileInfo::exists(path)) {
            // never replace a file we cannot read back
            SetLastError(QStringLiteral("The file is no command list file: ") + LastError());
            return false;
        }
        // Only a path without a file gets a fresh document.
        ResetDocument();
    }
    int matches = 0;
    QDomElement module = FindModule(id, matches);
    // With duplicate IDs, only the first match is rewritten and the others stay as they were.
    // Other modules in the file keep their content.
    if (matches == 0) {
        module = AppendElement(Model().documentElement(), QStringLiteral("Modul"));
    } else {
        // All children of the existing module are removed, so the four sections are written anew
        // rather than merged.
        while (!module.firstChild().isNull())
            module.removeChild(module.firstChild());
    }
    module.setAttribute(QStringLiteral("ID"), id);
    WriteModule(module);
    // Saving goes through this class's SaveToFile, which checks the root name first.
    return SaveToFile(path);
}

// Maker-internal commands never leave the program.
void TosKSVCmdDOM::WriteModule(QDomElement &module)
{
    // The sections are always written in this order. The list pointers are dereferenced, so
    // ListsSet must hold, as SaveModule checks.
    WriteCommands(AppendElement(module, QStringLiteral("Commands")), *CmdList);
    WriteProcessData(AppendElement(module, QStringLiteral("ProzessData")), *ProcessData);
    WriteStatusInfo(AppendElement(module, QStringLiteral("StatusInfo")), *StatusInfo);
    WriteRemoteCtrl(AppendElement(module, QStringLiteral("RemoteCtrl")), *RemoteCtrlCmds);
}
