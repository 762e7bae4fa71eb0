/*
 * Reads a scope recording into channels of samples from one of two text formats: a recording file
 * of header blocks (a rule of "=", a line with date, time and four signal names, another rule)
 * followed by dated lines of four values, or a comma-separated trace export whose first line
 * begins "Time [ms]". Load reads the bytes; Parse picks the parser by the first non-blank line,
 * then SortSamples orders each channel and makes times count from the earliest sample. TLineCursor
 * walks the bytes line by line for both parsers. Every failure goes through Fail, which clears
 * what was read and keeps the message and line number.
 */
#include "scoperecordingfile.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int RecordColumns = 4;
constexpr int ColumnWidth = 10;
constexpr int DateTimeLength = 23; // "DD.MM.YYYY hh:mm:ss:zzz"
// A cell or signal name of "---" means no value or no signal in that column.
const QString NoSignal = QStringLiteral("---");
// Times of the trace export beyond this many ms (about 30 years) are not times of a trace.
constexpr double MaxCsvTimeMs = 1e12;

bool IsRule(const QString &Line)
{
    const QString text = Line.trimmed();
    // At least three characters after trimming, all of them "=": "==" is no rule.
    return text.size() >= 3 && text.count(QLatin1Char('=')) == text.size();
}

// The date and time at the start of a recording line, read as UTC so that differences are
// plain milliseconds; ":" or "." between the time fields.
std::optional<QDateTime> RecordDateTime(const QString &Line)
{
    // The fields are day, month, year, then hours, minutes, seconds and milliseconds; an
    // impossible day such as 31 in February fails because QDate rejects it.
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{2})\\.(\\d{2})\\.(\\d{4}) (\\d{2})[:.](\\d{2})[:.](\\d{2})[:.](\\d{3})"));
    const QRegularExpressionMatch match = pattern.match(Line);
    if (!match.hasMatch())
        return std::nullopt;
    auto field = [&](int n) { return match.capturedView(n).toInt(); };
    const QDate date(field(3), field(2), field(1));
    const QTime time(field(4), field(5), field(6), field(7));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC);
}

// The four columns after the date, each right-aligned in 10 characters. A name or value wider
// than its column fills it from its first character and pushes the rest along, so a column that
// does not begin with a blank runs to the next blank. Other spacing is read as four words.
std::optional<QStringList> RecordColumnsOf(const QString &Rest)
{
    QStringList cells;
    qsizetype pos = 0;
    for (int k = 0; k < RecordColumns && pos < Rest.size(); ++k) {
        // For "       123       -45       ---         7" each 10-character slice trims to one
        // cell: 123, -45, --- and 7.
        qsizetype end = std::min(pos + ColumnWidth, Rest.size());
        if (!Rest.at(pos).isSpace()) {
            end = Rest.indexOf(QLatin1Char(' '), pos);
            end = end < 0 ? Rest.size() : end;
        }
        const QString cell = Rest.mid(pos, end - pos).trimmed();
        // An empty slice or one holding two words means the fixed layout does not fit, and the
        // whitespace split below decides.
        if (cell.isEmpty() || cell.contains(QLatin1Char(' ')))
            break;
        cells << cell;
        pos = end;
    }
    // Fixed columns are taken only when exactly four cells were found and nothing but blanks
    // follows them.
    if (cells.size() == RecordColumns && Rest.mid(pos).trimmed().isEmpty())
        return cells;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    cells = Rest.split(blanks, Qt::SkipEmptyParts);
    if (cells.size() != RecordColumns)
        return std::nullopt;
    return cells;
}

QString UnitOf(const QString &Name)
{
    static const QRegularExpression pattern(QStringLiteral("\\[([^\\[\\]]*)\\]\\s*$"));
    const QRegularExpressionMatch match = pattern.match(Name);
    // Only a bracket at the end counts: "Speed [rpm]" gives "rpm", a name without one gives an
    // empty unit.
    return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

// The lines of a file one at a time, without their line ends, numbered from 1; the file is
// never split into a list (a file of empty lines would cost far more than its size).
class TLineCursor {
public:
    explicit TLineCursor(const QByteArray &Bytes) : FBytes(Bytes) {}
    bool Next(QByteArrayView &Line)
    {
        // A position past the end means the last line had no line end; being exactly at the end
        // after a line means the file ended with a line end, which opens no further empty line. An
        // empty input still yields one empty line. "a\nb" gives "a" and "b", "a\n" only "a".
        if (FPos > FBytes.size() || (FPos == FBytes.size() && FNo > 0))
            return false;
        qsizetype end = FBytes.indexOf('\n', FPos);
        const qsizetype next = end < 0 ? FBytes.size() + 1 : end + 1;
        if (end < 0)
            end = FBytes.size();
        Line = QByteArrayView(FBytes).sliced(FPos, end - FPos);
        if (Line.endsWith('\r'))
            Line.chop(1);
        FPos = next;
        ++FNo;
        return true;
    }
    int No() const { return FNo; }

private:
    const QByteArray &FBytes;
    qsizetype FPos = 0;
    int FNo = 0;
};

bool IsBlank(QByteArrayView Line)
{
    return Line.trimmed().isEmpty();
}

QString Shortened(const QString &Text)
{
    return Text.size() > 20 ? Text.left(20) + QStringLiteral("...") : Text;
}

} // namespace

// One header block of a recording file and the lines after it, times in ms since the epoch.
struct TScopeRecordingFile::TRun {
    std::array<QString, RecordColumns> Names;
    std::array<std::vector<TRecordedSample>, RecordColumns> Samples;
    std::optional<double> TriggerMs;
    // Stays -1 until the first data line of the run; sample and trigger times count from it.
    qint64 FirstMs = -1;
    bool HasSamples() const
    {
        return std::any_of(Samples.begin(), Samples.end(), [](const auto &s) { return !s.empty(); });
    }
};

bool TScopeRecordingFile::Fail(int Line, const QString &Reason)
{
    // Everything read so far is discarded, so a failed load leaves no part of a file behind.
    Clear();
    FErrorLine = Line;
    FError = Line > 0 ? QStringLiteral("line %1: %2").arg(Line).arg(Reason) : Reason;
    return false;
}

void TScopeRecordingFile::Clear()
{
    FError.clear();
    FErrorLine = 0;
    FChannels.clear();
    FDisplayUnits = false;
    FStart = QDateTime();
    FTriggerMs.reset();
    FRunCount = 0;
    FRunShown = 0;
}

bool TScopeRecordingFile::Load(const QString &Path)
{
    Clear();
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(0, file.errorString());
    if (file.size() > MaxFileSize)
        return Fail(0, QStringLiteral("the file is larger than %1 MB").arg(MaxFileSize / (1024 * 1024)));
    // Reading one byte beyond the limit lets Parse refuse a file that grew after the size check.
    const QByteArray bytes = file.read(MaxFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        return Fail(0, file.errorString());
    return Parse(bytes);
}

bool TScopeRecordingFile::Parse(const QByteArray &Bytes)
{
    Clear();
    if (Bytes.size() > MaxFileSize)
        return Fail(0, QStringLiteral("the file is larger than %1 MB").arg(MaxFileSize / (1024 * 1024)));
    TLineCursor lines(Bytes);
    QByteArrayView line;
    bool found = false;
    while (!found && lines.Next(line))
        found = !IsBlank(line);
    if (!found)
        return Fail(0, QStringLiteral("the file is empty"));
    // Each parser reads from the start of the bytes again.
    const bool ok = line.trimmed().startsWith("Time") ? ParseCsv(Bytes) : ParseRecording(Bytes);
    if (!ok)
        return false;
    if (FChannels.empty())
        return Fail(0, QStringLiteral("the file holds no samples"));
    SortSamples();
    return true;
}

bool TScopeRecordingFile::LineTooLong(int Line, QByteArrayView Text)
{
    if (Text.size() <= MaxLineLength)
        return false;
    Fail(Line, QStringLiteral("the line is longer than %1 characters").arg(MaxLineLength));
    return true;
}

// A clock set back while recording leaves a line earlier than the one above: the samples are
// put in time order rather than refusing the file. Times count from the earliest sample (sets
// without any sample before it do not move the picture's start).
void TScopeRecordingFile::SortSamples()
{
    // Parse calls this only with at least one channel, and both parsers keep only channels with
    // samples, so front() exists.
    double earliest = FChannels.front().Samples.front().TimeMs;
    for (TRecordedChannel &channel : FChannels) {
        std::stable_sort(channel.Samples.begin(), channel.Samples.end(),
                         [](const TRecordedSample &a, const TRecordedSample &b) { return a.TimeMs < b.TimeMs; });
        earliest = std::min(earliest, channel.Samples.front().TimeMs);
    }
    if (earliest == 0)
        return;
    // Recording times count from the run's first line, so a clock set back gives negative times:
    // lines at .500 and then .200 give 0 and -300 ms; all times move up by 300 and the start moves
    // 300 ms earlier.
    for (TRecordedChannel &channel : FChannels)
        for (TRecordedSample &sample : channel.Samples)
            sample.TimeMs -= earliest;
    if (FTriggerMs)
        *FTriggerMs -= earliest;
    // The trace export sets no start, so only a recording moves FStart.
    if (FStart.isValid())
        FStart = FStart.addMSecs(qint64(earliest));
}

double TScopeRecordingFile::DurationMs() const
{
    double first = 0;
    double last = 0;
    bool any = false;
    // Channels may begin and end at different times; the span runs from the earliest first to the
    // latest last sample, and is 0 without samples.
    for (const TRecordedChannel &channel : FChannels) {
        if (channel.Samples.empty())
            continue;
        first = any ? std::min(first, channel.Samples.front().TimeMs) : channel.Samples.front().TimeMs;
        last = any ? std::max(last, channel.Samples.back().TimeMs) : channel.Samples.back().TimeMs;
        any = true;
    }
    return last - first;
}

// --- the recording file ---------------------------------------------------------------------

bool TScopeRecordingFile::ParseRecording(const QByteArray &Bytes)
{
    // stNames expects the date, time and names line after an opening rule, stClosingRule the rule
    // that ends the header; stData takes data lines, blank lines and the rule that opens the next
    // header.
    enum { stData, stNames, stClosingRule } state = stData;
    std::optional<TRun> run;  // the run being read
    std::optional<TRun> shown; // the last run with samples before it
    int runShown = 0;
    // Counted over all runs, so MaxSets limits the whole file, not one run.
    int sets = 0;
    TLineCursor lines(Bytes);
    QByteArrayView text;
    while (lines.Next(text)) {
        const int lineNo = lines.No();
        if (LineTooLong(lineNo, text))
            return false;
        // Latin-1 maps each byte to one character, so any byte sequence converts and
        // DateTimeLength counts bytes.
        const QString line = QString::fromLatin1(text);
        if (state == stNames) {
            const std::optional<QDateTime> when = RecordDateTime(line);
            if (!when)
                return Fail(lineNo, QStringLiteral("the header needs the date and time (DD.MM.YYYY hh:mm:ss:zzz) "
                                                   "and the four signal names here"));
            // The names follow the 23 characters of date and time and are split like data cells.
            const std::optional<QStringList> names = RecordColumnsOf(line.mid(DateTimeLength));
            if (!names)
                return Fail(lineNo, QStringLiteral("the header needs four signal names after the date"));
            for (int c = 0; c < RecordColumns; ++c)
                run->Names[size_t(c)] = names->at(c);
            state = stClosingRule;
            continue;
        }
        if (state == stClosingRule) {
            if (!IsRule(line))
                return Fail(lineNo, QStringLiteral("the header must end with a line of \"=\""));
            state = stData;
            continue;
        }
        if (line.trimmed().isEmpty())
            continue;
        if (IsRule(line)) {
            // A new header replaces the current run, which becomes the shown one only if it has
            // samples, so a final header without data does not hide the run before it. runShown
            // takes that run's number from 1, since FRunCount was raised at its opening rule.
            if (run && run->HasSamples()) {
                shown = std::move(run);
                runShown = FRunCount;
            }
            run.emplace();
            ++FRunCount;
            state = stNames;
            continue;
        }
        if (!run)
            return Fail(lineNo, QStringLiteral("samples before the first header (a line of \"=\")"));
        const std::optional<QDateTime> when = RecordDateTime(line);
        if (!when)
            return Fail(lineNo, QStringLiteral("the line must begin with the date and time (DD.MM.YYYY hh:mm:ss:zzz)"));
        QString rest = line.mid(DateTimeLength);
        // A trailing "Trigger" mark is cut off before the columns are read; the last marked line
        // of the run sets its trigger time.
        static const QRegularExpression mark(QStringLiteral("\\s+Trigger\\s*$"));
        const QRegularExpressionMatch marked = mark.match(rest);
        const bool trigger = marked.hasMatch();
        if (trigger)
            rest.truncate(marked.capturedStart());
        const std::optional<QStringList> cells = RecordColumnsOf(rest);
        if (!cells)
            return Fail(lineNo, QStringLiteral("four values or \"---\" expected after the date and time"));
        if (++sets > MaxSets)
            return Fail(lineNo, QStringLiteral("more than %1 sets of samples").arg(MaxSets));
        const qint64 ms = when->toMSecsSinceEpoch();
        if (run->FirstMs < 0)
            run->FirstMs = ms;
        for (int c = 0; c < RecordColumns; ++c) {
            const QString &cell = cells->at(c);
            // A "---" cell adds no sample, so channels can hold different numbers of samples.
            if (cell == NoSignal)
                continue;
            bool isNumber = false;
            const qlonglong value = cell.toLongLong(&isNumber);
            if (!isNumber)
                return Fail(lineNo, QStringLiteral("\"%1\" in column %2 is neither a whole number nor \"---\"")
                                        .arg(Shortened(cell))
                                        .arg(c + 1));
            run->Samples[size_t(c)].push_back({double(ms - run->FirstMs), double(value)});
        }
        if (trigger)
            run->TriggerMs = double(ms - run->FirstMs);
    }
    // A file that stops after an opening rule or after the names line fails at its last line.
    if (state != stData)
        return Fail(lines.No(), QStringLiteral("the file ends inside a header"));
    if (run && run->HasSamples()) {
        shown = std::move(run);
        runShown = FRunCount;
    }
    // A file with headers but no samples returns with no channels and then fails in Parse.
    if (!shown)
        return true;
    FRunShown = runShown;
    FStart = QDateTime::fromMSecsSinceEpoch(shown->FirstMs, Qt::UTC);
    // The date and time fields, read as UTC, are taken again as local time, so the start shows the
    // clock reading written in the file.
    FStart = QDateTime(FStart.date(), FStart.time()); // the clock the file was written with
    FTriggerMs = shown->TriggerMs;
    for (int c = 0; c < RecordColumns; ++c) {
        if (shown->Samples[size_t(c)].empty())
            continue;
        const QString &name = shown->Names[size_t(c)];
        // Only columns with samples become channels, numbered 1 to 4 by column; a name "---"
        // becomes "Channel N".
        TRecordedChannel channel{c + 1, name == NoSignal ? QStringLiteral("Channel %1").arg(c + 1) : name, {}, {}};
        channel.Unit = UnitOf(channel.Name);
        channel.Samples = std::move(shown->Samples[size_t(c)]);
        FChannels.push_back(std::move(channel));
    }
    return true;
}

// --- the trace export -------------------------------------------------------------------------

bool TScopeRecordingFile::ParseCsv(const QByteArray &Bytes)
{
    FDisplayUnits = true;
    TLineCursor lines(Bytes);
    QByteArrayView text;
    // The first non-blank line is the header; Parse has already found that one exists.
    while (lines.Next(text) && IsBlank(text)) {
    }
    const int header = lines.No();
    if (LineTooLong(header, text))
        return false;
    const QStringList names = QString::fromUtf8(text).split(QLatin1Char(','));
    if (names.first().trimmed() != QStringLiteral("Time [ms]"))
        return Fail(header, QStringLiteral("the first column must be \"Time [ms]\""));
    // The first column is the time, so "Time [ms],A,B" gives two signal columns; one to four are
    // accepted.
    const int columns = int(names.size()) - 1;
    if (columns < 1)
        return Fail(header, QStringLiteral("no signal column after \"Time [ms]\""));
    if (columns > RecordColumns)
        return Fail(header, QStringLiteral("%1 signal columns; the scope shows four at most").arg(columns));
    for (int c = 0; c < columns; ++c) {
        const QString name = names[c + 1].trimmed();
        TRecordedChannel channel{c + 1, name.isEmpty() ? QStringLiteral("Channel %1").arg(c + 1) : name, {}, {}};
        channel.Unit = UnitOf(channel.Name);
        FChannels.push_back(std::move(channel));
    }
    // The C locale reads "." as the decimal point whatever the system locale.
    const QLocale c = QLocale::c();
    std::optional<double> firstMs;
    int sets = 0;
    while (lines.Next(text)) {
        const int lineNo = lines.No();
        if (LineTooLong(lineNo, text))
            return false;
        if (IsBlank(text))
            continue;
        const QStringList cells = QString::fromUtf8(text).split(QLatin1Char(','));
        if (cells.size() != columns + 1)
            return Fail(lineNo, QStringLiteral("%1 cells where the header has %2").arg(cells.size()).arg(columns + 1));
        if (++sets > MaxSets)
            return Fail(lineNo, QStringLiteral("more than %1 sets of samples").arg(MaxSets));
        bool isNumber = false;
        const double ms = c.toDouble(cells[0].trimmed(), &isNumber);
        if (!isNumber || !std::isfinite(ms) || std::abs(ms) > MaxCsvTimeMs)
            return Fail(lineNo, QStringLiteral("\"%1\" is not a time in ms").arg(Shortened(cells[0])));
        if (!firstMs)
            firstMs = ms;
        for (int col = 0; col < columns; ++col) {
            const QString cell = cells[col + 1].trimmed();
            // An empty cell is a missing value for that channel only.
            if (cell.isEmpty())
                continue;
            const double value = c.toDouble(cell, &isNumber);
            if (!isNumber || !std::isfinite(value))
                return Fail(lineNo,
                            QStringLiteral("\"%1\" in column %2 is not a number").arg(Shortened(cell)).arg(col + 2));
            FChannels[size_t(col)].Samples.push_back({ms - *firstMs, value});
        }
    }
    // Columns that never held a value are dropped, which may leave no channel for Parse to refuse.
    std::erase_if(FChannels, [](const TRecordedChannel &channel) { return channel.Samples.empty(); });
    return true;
}
