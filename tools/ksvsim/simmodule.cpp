/*
 * Plays the module's command set on a description of its entries and two value sets: FWorking,
 * which reads and writes change, and FStored, which SAVE fills and LOADBACK and Restart copy back.
 * The description comes from a command-list file, from readout and value files, or from the
 * built-in demo, which alone adds moving process values, views, access bits and write
 * after-effects. Execute splits a line into words, tries the fixed commands first and falls back
 * to Entry for parameters, curve points and actions. ID and READOUT are answered before Execute
 * takes FLock, since their helpers take it themselves; the other handlers run with it held.
 */
#include "simmodule.h"

#include "simksvfile.h"

#include <QRegularExpression>

namespace {

const QStringList gViews{"SYSTEM", "IO_CONFIG", "START_UP", "POSITION", "OUTPUT", "P_STAGE"};
// gViewMasks[i] is the access code of view gViews[i]; the two lists must stay the same length and
// order.
const int gViewMasks[] = {0x013C, 0x000C, 0x0024, 0x0014, 0x0104, 0x0110};
constexpr int gPasswordBit = 0x0080;
// BR takes these numbers times 9600: 1, 2, 4, 6, 12 give 9600, 19200, 38400, 57600, 115200.
const QList<int> gBrNumbers{1, 2, 4, 6, 12};

bool ToInt(const QString &text, int &value)
{
    bool ok = false;
    // The value is written even when parsing fails; callers use it only when this returns true.
    value = text.toInt(&ok);
    return ok;
}

} // namespace

TSimModule::TSimModule(const TSimOptions &options) : FOptions(options)
{
    // A command-list file wins over readout files; the demo plays only when neither is given.
    if (!options.FromFile.isEmpty()) {
        FDescription = TSimKsvFile::Load(options.FromFile, options.FromModule);
        if (!options.IdText.isEmpty())
            FDescription.IdText = options.IdText;
    } else if (options.RddFile.isEmpty()) {
        FDescription = TSimDemo::Build();
        // Only the demo creates FDemo; a null FDemo switches off every demo behaviour below.
        FDemo = std::make_unique<TSimDemo>(options.Seed, options.ClockStepMs);
        if (!options.IdText.isEmpty())
            FDescription.IdText = options.IdText;
    } else {
        FDescription = TSimDescription::FromFiles(options.RddFile, options.ValuesFile,
                                                  options.IdText);
    }
    // Without remote support, remote entries vanish from the readout and become unknown names.
    if (!options.Remote)
        FDescription.Entries.removeIf(
            [](const TSimEntry &e) { return e.Type == TSimEntry::etRemote; });
    // Both value sets start at the factory values.
    FWorking = FStored = FDescription.Factory;
}

QByteArray TSimModule::Prompt() const { return FOptions.Prompt.toLatin1(); }
TSimReply TSimModule::Ok() const { return {"\r\n" + Prompt()}; }

TSimReply TSimModule::Lines(const QStringList &lines) const
{
    QByteArray text = "\r\n";
    for (const QString &line : lines)
        text += line.toLatin1() + "\r\n";
    return {text + Prompt()};
}

TSimReply TSimModule::Values(const QStringList &values) const
{
    // Values({"5","7"}) sends " 5 7", CR LF and the prompt.
    return {' ' + values.join(' ').toLatin1() + "\r\n" + Prompt()};
}

TSimReply TSimModule::Error(const QString &reason) const
{
    return Lines({reason.isEmpty() ? "command error" : "command error (" + reason + ")"});
}

QString TSimModule::IdText() const
{
    std::lock_guard lock(FLock);
    // Without readout support the ID text gets " NOREADOUT error" appended.
    return FOptions.Readout ? FDescription.IdText : FDescription.IdText + " NOREADOUT error";
}

QStringList TSimModule::ReadoutLines() const
{
    std::lock_guard lock(FLock);
    QStringList lines;
    for (const TSimEntry &entry : FDescription.Entries)
        if (!FDemo || TSimDemo::Visible(entry, FWorking))
            lines << entry.ReadoutLine();
    return lines;
}

QStringList TSimModule::Value(const QString &name) const
{
    std::lock_guard lock(FLock);
    return FWorking.value(TSimDescription::Key(name));
}

int TSimModule::AccessCode() const
{
    std::lock_guard lock(FLock);
    return AccessCodeLocked();
}

bool TSimModule::RemoteActive() const
{
    std::lock_guard lock(FLock);
    return FRemote;
}

int TSimModule::AccessCodeLocked() const
{
    // An unknown view gives index -1, clamped to 0, the first view's mask.
    int code = gViewMasks[std::max(0, int(gViews.indexOf(FView)))];
    if (FDemo)
        code |= TSimDemo::AccessBits(FWorking);
    if (FLoggedIn)
        code |= gPasswordBit;
    return code;
}

void TSimModule::Restart()
{
    std::lock_guard lock(FLock);
    FWorking = FStored;
    // A restart also logs out and turns remote mode off.
    FLoggedIn = FRemote = false;
    FDigital = 0;
    FView = "SYSTEM";
}

TSimReply TSimModule::Execute(const QByteArray &line)
{
    const QStringList tokens =
        QString::fromLatin1(line).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    if (tokens.isEmpty())
        return Ok();
    const QString word = tokens[0].toUpper();
    const QStringList args = tokens.mid(1);

    // ID or READOUT with arguments fall through to the entry lookup.
    if (word == "ID" && args.isEmpty())
        return Lines({IdText()});
    if (word == "READOUT" && args.isEmpty())
        return FOptions.Readout ? Lines(ReadoutLines()) : Error();

    std::lock_guard lock(FLock);
    if (word == "BR")
        return BaudRate(args);
    if (word == "PASSWORD" && FOptions.PasswordCmd)
        return Password(args);
    if (word == "ACODE" && args.isEmpty())
        return Values({QString::number(AccessCodeLocked())});
    // A module that cannot store or reload its set (a flash fault, a locked memory) refuses.
    if (args.isEmpty() && FOptions.Refuse.contains(word, Qt::CaseInsensitive) &&
        (word == "SAVE" || word == "LOADBACK" || word == "DEFAULT"))
        return Error();
    if (word == "SAVE" && args.isEmpty()) {
        FStored = FWorking;
        return Ok();
    }
    if (word == "LOADBACK" && args.isEmpty()) {
        FWorking = FStored;
        return Ok();
    }
    if (word == "DEFAULT" && args.isEmpty()) {
        FWorking = FDescription.Factory;
        return Ok();
    }
    if (word == "DOWNLOAD" && args.isEmpty()) {
        // No prompt here: the line handler treats the next line as the block and ExecuteBlock
        // answers it.
        TSimReply reply{"\r\nsend parameter block!"};
        reply.AwaitBlock = true;
        return reply;
    }
    // Outside the demo MODE is looked up as an entry name.
    if (word == "MODE" && FDemo)
        return Mode(args);
    if (word == "REMOTE" && args.isEmpty())
        return FOptions.Remote ? Error() : Values({"0"});
    if (word == "RC:M" && FOptions.Remote)
        return RemoteMode(args);
    if (word == "RC:S" && FOptions.Remote)
        return RemoteInputs(args);
    if (word == "BOOTLOADER" && args.isEmpty() && FOptions.Bootloader) {
        // The reply is only CR LF; the line handler enters the boot loader after sending it.
        TSimReply reply{"\r\n"};
        reply.EnterBootloader = true;
        return reply;
    }
    return Entry(tokens[0], args);
}

TSimReply TSimModule::BaudRate(const QStringList &args)
{
    // A query reports 2 in half duplex and 0 otherwise.
    if (args.isEmpty())
        return Values({QString::number(FOptions.HalfDuplex ? 2 : 0)});
    int number = 0;
    if (args.size() != 1 || !ToInt(args[0], number) || !gBrNumbers.contains(number))
        return Error();
    const int rate = number * 9600;
    // BR 12 passes with BrMax 115200 but gives "rate" with BrMax 57600; half duplex accepts only
    // BR 2.
    if (rate > FOptions.BrMax || (FOptions.HalfDuplex && rate != 19200))
        return Error("rate");
    TSimReply reply = Ok();
    reply.NewRate = rate;
    return reply;
}

TSimReply TSimModule::Password(const QStringList &args)
{
    if (args.isEmpty())
        return Lines({FLoggedIn ? "unlocked" : "locked"});
    // Arguments are rejoined with single spaces, so repeated spaces in a password collapse; a
    // wrong attempt logs out.
    FLoggedIn = args.join(' ') == FOptions.Password;
    return Lines({FLoggedIn ? "OK" : "wrong password"});
}

TSimReply TSimModule::Mode(const QStringList &args)
{
    if (args.size() != 1)
        return Error();
    if (args[0] == "?")
        return Lines({gViews.join(' ') + ' '});
    // View names are case-insensitive; "?" lists them with a trailing space.
    const QString view = args[0].toUpper();
    if (!gViews.contains(view))
        return Error();
    FView = view;
    return Ok();
}

TSimReply TSimModule::RemoteMode(const QStringList &args)
{
    if (args.isEmpty())
        return Values({FRemote ? "1" : "0"});
    if (args.size() != 1)
        return Error();
    if (args[0] == "?")
        return Lines({"Q(PIN10) X(PIN6) p(PIN13) PIN14 L(PIN29)"});
    if (args[0] != "0" && args[0] != "1")
        return Error();
    FRemote = args[0] == "1";
    return Ok();
}

TSimReply TSimModule::RemoteInputs(const QStringList &args)
{
    if (args.isEmpty())
        return Values({QString::number(FDigital)});
    if (args.size() != 1)
        return Error();
    if (args[0] == "?")
        return Lines({"ENABLE PQ RAMP START HOLD   "});
    int state = 0;
    // The value is checked against 0..255 before the remote state, so a bad value reports no
    // "remote off".
    if (!ToInt(args[0], state) || state < 0 || state > 255)
        return Error();
    if (!FRemote)
        return Error("remote off");
    FDigital = state;
    return Ok();
}

const TSimEntry *TSimModule::FindVisible(const QString &name) const
{
    const TSimEntry *entry = FDescription.Find(name);
    // In the demo a hidden entry behaves like an unknown name.
    if (entry && FDemo && !TSimDemo::Visible(*entry, FWorking))
        return nullptr;
    return entry;
}

int TSimModule::ReadValue(const TSimEntry &entry)
{
    const QString key = TSimDescription::Key(entry.Name);
    if (FDemo && entry.Type == TSimEntry::etProcess)
        return FDemo->ProcessValue(entry.Name, FWorking, FRemote);
    if (FDemo && entry.Type == TSimEntry::etStatus)
        return FDemo->StatusWord(FWorking, FRemote, FDigital);
    // Non-demo values and other types give the first stored value as an integer, 0 when missing or
    // not numeric.
    return FWorking.value(key).value(0).toInt();
}

TSimReply TSimModule::Entry(const QString &name, const QStringList &args)
{
    const TSimEntry *entry = FindVisible(name);
    // A name such as "CURVE:-3" addresses point -3 of entry CURVE, tried only when the full name
    // is not an entry itself; a leading colon never splits.
    const int colon = name.lastIndexOf(':');
    if (!entry && colon > 0) {
        const TSimEntry *curve = FindVisible(name.left(colon));
        int index = 0;
        if (curve && curve->Type == TSimEntry::etCurve && ToInt(name.mid(colon + 1), index))
            return CurvePoint(*curve, index, args);
    }
    if (!entry)
        return Error();
    const QString key = TSimDescription::Key(entry->Name);
    // Entries without a value are actions; any arguments are ignored.
    if (entry->Type == TSimEntry::etNoValue) {
        if (!entry->Writable())
            return Error("read only");
        if (FOptions.Refuse.contains(entry->Name, Qt::CaseInsensitive))
            return Error(); // an action the module's state forbids
        if (FDemo)
            FDemo->AfterWrite(entry->Name, FWorking);
        return Ok();
    }
    if (args.isEmpty()) {
        // Curves are read only point by point.
        if (!entry->Readable() || entry->Type == TSimEntry::etCurve)
            return Error();
        switch (entry->Type) {
        case TSimEntry::etProcess:
        case TSimEntry::etStatus:
            return Values({QString::number(ReadValue(*entry))});
        default:
            return Values(FWorking.value(key));
        }
    }
    // Store returns an empty string on success or the reason for the error.
    const QString problem = Store(*entry, args);
    if (!problem.isEmpty())
        return Error(problem);
    if (FDemo)
        FDemo->AfterWrite(entry->Name, FWorking);
    return Ok();
}

QString TSimModule::Store(const TSimEntry &entry, const QStringList &args)
{
    const QString key = TSimDescription::Key(entry.Name);
    if (!entry.Writable())
        return "read only";
    auto inRange = [&entry](int value) {
        return !entry.HasLimits() || (value >= entry.Min && value <= entry.Max);
    };
    int value = 0;
    switch (entry.Type) {
    case TSimEntry::etText: {
        if (args.size() != 1)
            return "value";
        // The text is matched case-insensitively but stored in the list's own spelling.
        for (const QString &item : entry.ValueList())
            if (item.compare(args[0], Qt::CaseInsensitive) == 0) {
                FWorking[key] = {item};
                return {};
            }
        return "value list";
    }
    case TSimEntry::etNumeric:
        if (args.size() != 1 || !ToInt(args[0], value))
            return "value";
        if (!inRange(value))
            return "range";
        FWorking[key] = {QString::number(value)};
        return {};
    case TSimEntry::etRemote:
        // Checked in order: a number, remote mode on, then the limits.
        if (args.size() != 1 || !ToInt(args[0], value))
            return "value";
        if (!FRemote)
            return "remote off";
        if (!inRange(value))
            return "range";
        FWorking[key] = {QString::number(value)};
        return {};
    case TSimEntry::etAnalogIn: {
        if (args.size() < 3 || args.size() > 4)
            return "value";
        int a = 0, b = 0, c = 0;
        if (!ToInt(args[0], a) || !ToInt(args[1], b) || !ToInt(args[2], c))
            return "value";
        // The first two numbers must keep the limits and the second must not be 0; the third lies
        // within -10000..10000.
        if (!inRange(a) || !inRange(b) || b == 0 || c < -10000 || c > 10000)
            return "range";
        // Without a fourth argument the unit already stored is kept, or "V" when none is; the unit
        // is stored in upper case.
        QString unit = args.value(3, FWorking.value(key).value(3, "V")).toUpper();
        if (!QStringList{"V", "C", "U", "I"}.contains(unit))
            return "unit";
        FWorking[key] = {QString::number(a), QString::number(b), QString::number(c), unit};
        return {};
    }
    default:
        // Types without a case here, such as process values or a curve named without an index,
        // answer "read only".
        return "read only";
    }
}

TSimReply TSimModule::CurvePoint(const TSimEntry &entry, int index, const QStringList &args)
{
    // Points exist only for indices -10..10.
    if (index < -10 || index > 10)
        return Error("index");
    const QString key = TSimDescription::PointKey(entry.Name, index);
    if (args.isEmpty()) {
        if (!entry.Readable())
            return Error();
        // The answer starts with the index, then the stored x and y, nothing more if the point was
        // never written.
        return Values(QStringList{QString::number(index)} + FWorking.value(key));
    }
    if (!entry.Writable())
        return Error("read only");
    int x = 0, y = 0;
    if (args.size() != 2 || !ToInt(args[0], x) || !ToInt(args[1], y))
        return Error("value");
    // x and y are checked against the same limits.
    if (entry.HasLimits() && (x < entry.Min || x > entry.Max || y < entry.Min || y > entry.Max))
        return Error("range");
    FWorking[key] = {QString::number(x), QString::number(y)};
    return Ok();
}

TSimReply TSimModule::ExecuteBlock(const QByteArray &block)
{
    int accepted = 0, rejected = 0;
    // Items are separated by ';' and each runs as an ordinary command line, spacing normalised and
    // the lock taken per item.
    for (const QString &item : QString::fromLatin1(block).split(';', Qt::SkipEmptyParts)) {
        const QStringList tokens = item.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
        if (tokens.isEmpty())
            continue;
        const QByteArray answer = Execute(tokens.join(' ').toLatin1()).Text;
        // An item counts as accepted only if it carried a value and its answer has no error, so "A
        // 1;B;C 2" gives 2 values, 1 error even if B exists.
        const bool ok = tokens.size() > 1 && !answer.contains("command error");
        ok ? ++accepted : ++rejected;
    }
    return Lines({QString("%1 values, %2 errors, download completed!").arg(accepted).arg(rejected)});
}
