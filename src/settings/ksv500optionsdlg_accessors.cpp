// The settings accessors of TKSV500OptionsDlg: one read and one write per INI key.
#include "ksv500optionsdlg.h"

// Every setting of type int reads through here. With a file attached, the file is asked on each
// call, and Default answers for a key that is missing or whose text does not parse. Without a
// file, Shadow answers; it starts at Default and follows every write.
int TKSV500OptionsDlg::ReadSetting(const TSetting<int> &Setting) const
{
    return FApplIni ? FApplIni->ReadInteger(Setting.Section, Setting.Key, Setting.Default) : Setting.Shadow;
}

// Same as the int read, but the file's ReadBool is used, so any nonzero number reads as true and
// non-numeric text such as "true" gives Default.
bool TKSV500OptionsDlg::ReadSetting(const TSetting<bool> &Setting) const
{
    return FApplIni ? FApplIni->ReadBool(Setting.Section, Setting.Key, Setting.Default) : Setting.Shadow;
}

QString TKSV500OptionsDlg::ReadSetting(const TSetting<QString> &Setting) const
{
    return FApplIni ? FApplIni->ReadString(Setting.Section, Setting.Key, Setting.Default) : Setting.Shadow;
}

// Shadow is updated even while a file is attached. If FApplIni is later cleared by the destruction
// of the file object, reads then return the last value written through the dialog instead of the
// bare default.
void TKSV500OptionsDlg::WriteSetting(TSetting<int> &Setting, int Value)
{
    Setting.Shadow = Value;
    if (FApplIni)
        FApplIni->WriteInteger(Setting.Section, Setting.Key, Value);
}

void TKSV500OptionsDlg::WriteSetting(TSetting<bool> &Setting, bool Value)
{
    Setting.Shadow = Value;
    if (FApplIni)
        FApplIni->WriteBool(Setting.Section, Setting.Key, Value);
}

void TKSV500OptionsDlg::WriteSetting(TSetting<QString> &Setting, const QString &Value)
{
    Setting.Shadow = Value;
    if (FApplIni)
        FApplIni->WriteString(Setting.Section, Setting.Key, Value);
}

// Rates are stored in bit/s; any other number gives the key's default rate.
TModBaudrate TKSV500OptionsDlg::ReadRate(const TSetting<int> &Setting, TModBaudrate Default) const
{
    // Default here is the fallback rate passed by the caller (mb9600 for FixBR, mb38400 for
    // AutoBR), not the integer default of the TSetting. rate starts at it, and that value is
    // returned unless FindModBaudrate accepts the stored number.
    TModBaudrate rate = Default;
    return FindModBaudrate(ReadSetting(Setting), rate) ? rate : Default;
}

QString TKSV500OptionsDlg::Port() const { return ReadSetting(FPort); }
void TKSV500OptionsDlg::SetPort(const QString &Value) { WriteSetting(FPort, Value); }

// Kept as one line separated by blanks: a port name holds none.
QStringList TKSV500OptionsDlg::NetPorts() const
{
    // SkipEmptyParts means doubled, leading or trailing blanks give no empty names, and an empty
    // value gives an empty list. For example, " a  b " reads as ["a", "b"]. Only the first five
    // names are kept.
    return ReadSetting(FNetPorts).split(QLatin1Char(' '), Qt::SkipEmptyParts).mid(0, MaxNetPorts);
}
void TKSV500OptionsDlg::SetNetPorts(const QStringList &Value)
{
    // The list is cut to five before joining, so a list of seven stores only its first five. An
    // empty list stores an empty string.
    WriteSetting(FNetPorts, Value.mid(0, MaxNetPorts).join(QLatin1Char(' ')));
}

TTransferMode TKSV500OptionsDlg::TranferMode() const
{
    // Only the exact number of tmHalfDuplex reads as half duplex. Any other stored number,
    // including a missing key's default, reads as full duplex.
    return ReadSetting(FTranferMode) == tmHalfDuplex ? tmHalfDuplex : tmFullDuplex;
}
// The enum is stored as its integer value; TranferMode maps it back.
void TKSV500OptionsDlg::SetTranferMode(TTransferMode Value) { WriteSetting(FTranferMode, int(Value)); }

bool TKSV500OptionsDlg::AutoBRDetection() const { return ReadSetting(FAutoBRDetection); }
void TKSV500OptionsDlg::SetAutoBRDetection(bool Value) { WriteSetting(FAutoBRDetection, Value); }

TModBaudrate TKSV500OptionsDlg::FixBR() const { return ReadRate(FFixBR, mb9600); }
// The stored number is the rate in bit/s taken from ModBaudrates, not the enum index, and ReadRate
// turns it back into the enum. Value must therefore index ModBaudrates.
void TKSV500OptionsDlg::SetFixBR(TModBaudrate Value) { WriteSetting(FFixBR, ModBaudrates[Value]); }

bool TKSV500OptionsDlg::AutoSetBR() const { return ReadSetting(FAutoSetBR); }
void TKSV500OptionsDlg::SetAutoSetBR(bool Value) { WriteSetting(FAutoSetBR, Value); }

TModBaudrate TKSV500OptionsDlg::AutoBR() const { return ReadRate(FAutoBR, mb38400); }
// Stored in bit/s like FixBR. Rates FindModBaudrate does not know read as mb38400.
void TKSV500OptionsDlg::SetAutoBR(TModBaudrate Value) { WriteSetting(FAutoBR, ModBaudrates[Value]); }

int TKSV500OptionsDlg::DelayOnFirmwareUpdate() const { return ReadSetting(FDelayOnFirmwareUpdate); }
void TKSV500OptionsDlg::SetDelayOnFirmwareUpdate(int Value) { WriteSetting(FDelayOnFirmwareUpdate, Value); }

// Colours are kept as int settings; TColor converts to and from the stored number with no range
// check.
TColor TKSV500OptionsDlg::BackgoundColor() const { return ReadSetting(FBackgoundColor); }
void TKSV500OptionsDlg::SetBackgoundColor(TColor Value) { WriteSetting(FBackgoundColor, Value); }
TColor TKSV500OptionsDlg::GridColor() const { return ReadSetting(FGridColor); }
void TKSV500OptionsDlg::SetGridColor(TColor Value) { WriteSetting(FGridColor, Value); }
TColor TKSV500OptionsDlg::Cha1Color() const { return ReadSetting(FCha1Color); }
void TKSV500OptionsDlg::SetCha1Color(TColor Value) { WriteSetting(FCha1Color, Value); }
TColor TKSV500OptionsDlg::Cha2Color() const { return ReadSetting(FCha2Color); }
void TKSV500OptionsDlg::SetCha2Color(TColor Value) { WriteSetting(FCha2Color, Value); }
TColor TKSV500OptionsDlg::Cha3Color() const { return ReadSetting(FCha3Color); }
void TKSV500OptionsDlg::SetCha3Color(TColor Value) { WriteSetting(FCha3Color, Value); }
TColor TKSV500OptionsDlg::Cha4Color() const { return ReadSetting(FCha4Color); }
void TKSV500OptionsDlg::SetCha4Color(TColor Value) { WriteSetting(FCha4Color, Value); }

int TKSV500OptionsDlg::SignalLineWidth() const
{
    const int width = ReadSetting(FSignalLineWidth);
    // Widths outside 0..2, for example 5 or -1, read as the key's default. The setter stores any
    // number unchecked, so writing 3 stores 3 and reading it back gives the default.
    return width >= 0 && width <= 2 ? width : FSignalLineWidth.Default;
}
void TKSV500OptionsDlg::SetSignalLineWidth(int Value) { WriteSetting(FSignalLineWidth, Value); }

bool TKSV500OptionsDlg::Smooth() const { return ReadSetting(FSmooth); }
void TKSV500OptionsDlg::SetSmooth(bool Value) { WriteSetting(FSmooth, Value); }

bool TKSV500OptionsDlg::ULimLLimManually() const { return ReadSetting(FULimLLimManually); }
void TKSV500OptionsDlg::SetULimLLimManually(bool Value) { WriteSetting(FULimLLimManually, Value); }

int TKSV500OptionsDlg::VisParaKind() const
{
    const int kind = ReadSetting(FVisParaKind);
    // Kinds outside 0..2 read as the default kind. As with the line width, the setter does not
    // check the range.
    return kind >= 0 && kind <= 2 ? kind : FVisParaKind.Default;
}
void TKSV500OptionsDlg::SetVisParaKind(int Value) { WriteSetting(FVisParaKind, Value); }

// No range check on read or write: whatever number is stored is returned.
int TKSV500OptionsDlg::VisParaCnt() const { return ReadSetting(FVisParaCnt); }
void TKSV500OptionsDlg::SetVisParaCnt(int Value) { WriteSetting(FVisParaCnt, Value); }

bool TKSV500OptionsDlg::ShowCmdGrpInfo() const { return ReadSetting(FShowCmdGrpInfo); }
void TKSV500OptionsDlg::SetShowCmdGrpInfo(bool Value) { WriteSetting(FShowCmdGrpInfo, Value); }
bool TKSV500OptionsDlg::KSVFileViewer() const { return ReadSetting(FKSVFileViewer); }
void TKSV500OptionsDlg::SetKSVFileViewer(bool Value) { WriteSetting(FKSVFileViewer, Value); }
bool TKSV500OptionsDlg::SFWUpdate() const { return ReadSetting(FSFWUpdate); }
void TKSV500OptionsDlg::SetSFWUpdate(bool Value) { WriteSetting(FSFWUpdate, Value); }
bool TKSV500OptionsDlg::TermFWUpdate() const { return ReadSetting(FTermFWUpdate); }
void TKSV500OptionsDlg::SetTermFWUpdate(bool Value) { WriteSetting(FTermFWUpdate, Value); }

bool TKSV500OptionsDlg::ShowDecimals() const { return ReadSetting(FShowDecimals); }
void TKSV500OptionsDlg::SetShowDecimals(bool Value) { WriteSetting(FShowDecimals, Value); }
bool TKSV500OptionsDlg::AinCommandUI() const { return ReadSetting(FAinCommandUI); }
void TKSV500OptionsDlg::SetAinCommandUI(bool Value) { WriteSetting(FAinCommandUI, Value); }
