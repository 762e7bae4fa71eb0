/*
 * Writes and reads the parameter file described in parafile.h. For saving, FileLines collects the
 * identification and each command's fixed-column lines from ParaLines between two "##" lines;
 * Encode turns them into code-page bytes with CR LF endings, and Save writes these through
 * QSaveFile. For loading, Load and SetContent check the size, NUL bytes, line lengths and line
 * count before storing the decoded lines in FLines. IdText, ParaBlock and DownloadBlock then pick
 * parts of FLines, and ResolveParaLine maps one block line to a command of a TModCommandList.
 */
#include "parafile.h"

#include "answersplit.h"
#include "cmdtables.h"
#include "modainparacmd.h"
#include "modccparacmd.h"
#include "modcommandlist.h"
#include "modnumparacmd.h"
#include "modtext.h"
#include "modtextparacmd.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace {

// Each line starts as the name padded with blanks to LineWidth; PlaceRightAligned then places the
// value using the end column for its kind.
constexpr int LineWidth = 25;
constexpr int ValueEnd = 24;
constexpr int PointEnd = 31;
constexpr int AinEnd = 40;

const char *const CodePage = "windows-1252";

// Qt without ICU has no Windows-1252; Latin-1 then differs only in the bytes 0x80 ... 0x9F.
QStringDecoder MakeDecoder()
{
    QStringDecoder decoder(CodePage);
    // The decoder is move-only, hence std::move; without the code page, Latin-1 is used.
    return decoder.isValid() ? std::move(decoder) : QStringDecoder(QStringConverter::Latin1);
}

QStringEncoder MakeEncoder()
{
    QStringEncoder encoder(CodePage);
    return encoder.isValid() ? std::move(encoder) : QStringEncoder(QStringConverter::Latin1);
}

// A text with blanks, commas or quotes would fall apart into several items when read back.
QString QuotedIfNeeded(const QString &text)
{
    const bool plain = std::none_of(text.begin(), text.end(), [](QChar c) {
        // Code points up to 32 cover the blank and all control characters. For example, ab"c d is
        // written as "ab""c d", with the inner quote doubled.
        return c.unicode() <= 32 || c == u',' || c == u'"';
    });
    if (plain)
        return text;
    return u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QString ValueLine(const QString &name, const QString &value, int endColumn)
{
    QString line = name.leftJustified(LineWidth, u' ');
    PlaceRightAligned(line, value, endColumn);
    return line;
}

QStringList CurveLines(const TModCCParaCmd &curve)
{
    QStringList lines;
    // Each point gets its own line named "Name:i", with its value ending at PointEnd.
    for (int i = TModCCParaCmd::MinPoint; i <= TModCCParaCmd::MaxPoint; ++i)
        lines << ValueLine(curve.Name + u':' + QString::number(i), curve.PointText(i), PointEnd);
    return lines;
}

TModCtrlCommand *FindCtrlCommand(const TModCommandList &cmds, const QString &name)
{
    // dynamic_cast yields null when the command found is not a TModCtrlCommand.
    return dynamic_cast<TModCtrlCommand *>(cmds.Command(cmds.IndexOf(name)));
}

} // namespace

QStringList TParaFile::ParaLines(const TModBaseCommand &cmd)
{
    // Commands with the cgMaker bit set in GCode are never written. The type checks below run in
    // order, and the first one that matches decides the layout.
    if (cmd.GCode & (1u << cgMaker))
        return {};
    if (auto *text = dynamic_cast<const TModTextParaCmd *>(&cmd))
        return {ValueLine(cmd.Name, QuotedIfNeeded(text->ValueText()), ValueEnd)};
    if (auto *num = dynamic_cast<const TModNumParaCmd *>(&cmd))
        return {ValueLine(cmd.Name, QString::number(num->Val), ValueEnd)};
    if (auto *curve = dynamic_cast<const TModCCParaCmd *>(&cmd))
        return CurveLines(*curve);
    if (auto *ain = dynamic_cast<const TModAinParaCmd *>(&cmd))
        return {ValueLine(cmd.Name, ain->ValueText(), AinEnd)};
    return {};
}

QStringList TParaFile::FileLines(const QString &modId, const TModCommandList &cmds)
{
    // A line break inside the identification would shift every following line.
    QString id = TrimControl(modId);
    // After TrimControl, each run of CR and LF becomes one blank, so "A\r\nB" is written as "A B".
    id.replace(QRegularExpression(QStringLiteral("[\\r\\n]+")), QStringLiteral(" "));
    QStringList lines{id, QStringLiteral("##")};
    for (int i = 0; i < cmds.Count(); ++i)
        if (const TModBaseCommand *cmd = cmds.Command(i))
            lines << ParaLines(*cmd);
    lines << QStringLiteral("##");
    return lines;
}

bool TParaFile::Save(const QString &path, const QString &modId, const TModCommandList &cmds, QString *Error)
{
    QSaveFile file(path);
    // fail reads errorString before anything else runs and returns false, so "file.commit() ||
    // fail()" returns the commit result and records a failure.
    auto fail = [&] {
        if (Error)
            *Error = file.errorString();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail();
    const QByteArray bytes = Encode(FileLines(modId, cmds));
    if (file.write(bytes) != bytes.size()) {
        // The reason is taken before cancelWriting, so Error reports the failed write.
        fail();
        file.cancelWriting();
        return false;
    }
    return file.commit() || fail();
}

QByteArray TParaFile::Encode(const QStringList &lines)
{
    QStringEncoder encoder = MakeEncoder();
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += QByteArray(encoder.encode(line)) + QByteArrayLiteral("\r\n");
    return bytes;
}

QStringList TParaFile::Decode(const QByteArray &bytes)
{
    QStringDecoder decoder = MakeDecoder();
    const QString text = decoder.decode(bytes);
    // CR LF is tried first, so "\r\n" counts as one break, not two.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineEnd);
    // "a\r\nb\r\n" splits into a, b and "", and the trailing "" is removed; empty input gives no
    // lines.
    if (lines.size() > 0 && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool TParaFile::Load(const QString &path)
{
    FLines.clear();
    // Devices and pipes could block or never end.
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxFileSize)
        return false;
    // As much as the file holds (one byte more tells that it grew), not the whole limit.
    const QByteArray bytes = file.read(std::min(file.size(), MaxFileSize) + 1);
    if (bytes.size() > MaxFileSize)
        return false;
    return SetContent(bytes);
}

bool TParaFile::SetContent(const QByteArray &bytes)
{
    FLines.clear();
    // The size is checked again because SetContent can be given bytes that did not come from Load.
    if (bytes.size() > MaxFileSize || bytes.contains('\0'))
        return false;
    QStringList lines = Decode(bytes);
    const bool tooLong = std::any_of(lines.cbegin(), lines.cend(),
                                     [](const QString &line) { return line.size() > MaxLineLength; });
    // FLines was cleared first, so a rejected content leaves no lines behind.
    if (tooLong || lines.size() < 3)
        return false;
    FLines = std::move(lines);
    return true;
}

QString TParaFile::IdText() const
{
    if (FLines.isEmpty())
        return {};
    QString id = FLines.first();
    // Every occurrence is removed, not only a prefix: "CMD> ID MOD-7 " gives " ID MOD-7 ", then
    // "ID MOD-7", then " MOD-7", and finally "MOD-7".
    id.remove(QLatin1String("CMD>"));
    id = TrimControl(id);
    id.remove(QLatin1String("ID"));
    return TrimControl(id);
}

bool TParaFile::HasParaBlock() const
{
    // The search starts at index 1, so the identification line is never taken for the marker.
    return FLines.indexOf(QLatin1String("##"), 1) >= 0;
}

QStringList TParaFile::ParaBlock() const
{
    const qsizetype open = FLines.indexOf(QLatin1String("##"), 1);
    if (open < 0)
        return {};
    const qsizetype close = FLines.indexOf(QLatin1String("##"), open + 1);
    // For lines id, ##, a, b, ##: open is 1, close is 4, and mid(2, 2) gives a and b. Without a
    // closing line, -1 takes everything to the end.
    return FLines.mid(open + 1, close < 0 ? -1 : close - open - 1);
}

bool TParaFile::HasDownloadBlock() const
{
    // indexOf compares whole lines, so a "##" line never counts as "#".
    return FLines.indexOf(QLatin1String("#"), 1) >= 0;
}

bool TParaFile::DownloadBlock(QString &block) const
{
    block.clear();
    const qsizetype open = FLines.indexOf(QLatin1String("#"), 1);
    const qsizetype close = open < 0 ? -1 : FLines.indexOf(QLatin1String("#"), open + 1);
    if (close < 0)
        return false;
    block = FLines.mid(open + 1, close - open - 1).join(QString());
    return true;
}

bool TParaFile::ResolveParaLine(const QString &line, const TModCommandList &cmds, QString &name,
                                QStringList &items, TModCtrlCommand *&cmd)
{
    // cmd and name are reset first; items is left to SplitAnswer.
    cmd = nullptr;
    name.clear();
    if (!SplitAnswer(line, name, items))
        return false;
    if (cmds.IndexOf(name) >= 0) {
        // An exact match can still leave cmd null when that command is no control command.
        cmd = FindCtrlCommand(cmds, name);
        return true;
    }
    const qsizetype colon = name.indexOf(u':');
    if (colon < 0)
        return true;
    auto *curve = dynamic_cast<TModCCParaCmd *>(FindCtrlCommand(cmds, name.left(colon)));
    if (!curve)
        return true;
    // A point index that is no integer leaves the curve untouched without counting as unknown.
    int32_t index = 0;
    if (TryStrToInt32(name.mid(colon + 1), index))
        items.prepend(QString::number(index));
    cmd = curve;
    return true;
}
