// Scope traces read back from a recording file or a trace export, and the lines that refuse them.
#include "scoperecordingfile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The rule line of 63 equals signs that opens and closes each header block.
const QByteArray Rule = QByteArray(63, '=');

// A header block as the recorder writes it, with the date line's four name columns.
QByteArray Header(const QByteArray &When, const QByteArray &Names)
{
    return "\r\n" + Rule + "\r\n" + When + Names + "\r\n" + Rule + "\r\n";
}

// Four name columns where --- marks an unused channel, so only channels 1 and 3 exist here.
const QByteArray Names = "  PRESSURE       ---      FLOW       ---";
// Three sets 20 ms apart; --- is a missing sample, and the trailing word Trigger marks the trigger
// at the second set, 20 ms after the first.
const QByteArray Recording = Header("13.12.2026 10:31:21:005", Names) +
                             "13.12.2026 10:31:21:005      1234       ---       -56       ---\r\n"
                             "13.12.2026 10:31:21:025      1240       ---       -50       ---   Trigger\r\n"
                             "13.12.2026 10:31:21:045      1250       ---       ---       ---\r\n";
// A trace export: a Time [ms] column, then one column per signal; a unit in brackets is taken from
// the header and an empty cell is a missing sample.
const QByteArray Csv = "Time [ms],PRESSURE [bar],FLOW\r\n"
                       "-40,12.34,-0.56\r\n"
                       "-20,12.4,\r\n"
                       "0,12.5,-0.41\r\n";

struct TSample {
    double TimeMs;
    double Value;
};

struct TChannelExpect {
    int Number;
    const char *Name;
    const char *Unit;
    std::vector<TSample> Samples;
};

struct TGoodCase {
    const char *What;
    QByteArray Bytes;
    std::vector<TChannelExpect> Channels;
    std::optional<double> TriggerMs;
    bool DisplayUnits;
    // Runs is the number of header blocks found and Shown the 1-based run whose samples are read;
    // exports have neither, so both are 0.
    int Runs;
    int Shown;
};

struct TBadCase {
    const char *What;
    QByteArray Bytes;
    // Line is the 1-based line ErrorLine must report, 0 for an error tied to no line; ErrorPart
    // must appear in the message.
    int Line;
    const char *ErrorPart;
};

} // namespace

TEST(ScopeRecordingFile, ReadsRecordingsAndExports)
{
    const QByteArray second = Header("13.12.2026 11:00:00:000", "    SPEED       ---       ---       ---") +
                              "13.12.2026 11:00:00:000         7       ---       ---       ---\r\n";
    // Channel numbers are the positions of used name columns, so FLOW is channel 3; with several
    // runs only the last holding samples is read, and times count from the first set that holds a
    // sample, so the export's -40 becomes 0 and a leading row of empty cells is not counted.
    const TGoodCase cases[] = {
        {"recording with a trigger mark", Recording,
         {{1, "PRESSURE", "", {{0, 1234}, {20, 1240}, {40, 1250}}}, {3, "FLOW", "", {{0, -56}, {20, -50}}}},
         20.0, false, 1, 1},
        {"LF line ends", QByteArray(Recording).replace("\r\n", "\n"),
         {{1, "PRESSURE", "", {{0, 1234}, {20, 1240}, {40, 1250}}}, {3, "FLOW", "", {{0, -56}, {20, -50}}}},
         20.0, false, 1, 1},
        {"the last run of several", Recording + second, {{1, "SPEED", "", {{0, 7}}}}, std::nullopt, false, 2, 2},
        {"a run without samples at the end leaves the one before",
         Recording + Header("13.12.2026 11:00:00:000", Names),
         {{1, "PRESSURE", "", {{0, 1234}, {20, 1240}, {40, 1250}}}, {3, "FLOW", "", {{0, -56}, {20, -50}}}},
         20.0, false, 2, 1},
        {"names and values wider than their columns",
         Header("13.12.2026 10:00:00:000", "PRESSURE_FILTERED   X_VALVE       ---AVeryLongSignalName") +
             "13.12.2026 10:00:00:500-2147483648         1       ----2147483648\r\n",
         {{1, "PRESSURE_FILTERED", "", {{0, -2147483648.0}}},
          {2, "X_VALVE", "", {{0, 1}}},
          {4, "AVeryLongSignalName", "", {{0, -2147483648.0}}}},
         std::nullopt, false, 1, 1},
        {"columns parted by single blanks or tabs",
         Header("13.12.2026 10:00:00:000", " A B\tC D") + "13.12.2026 10:00:00:000 1 2\t3 ---\r\n",
         {{1, "A", "", {{0, 1}}}, {2, "B", "", {{0, 2}}}, {3, "C", "", {{0, 3}}}}, std::nullopt, false, 1, 1},
        {"a clock set back puts the samples in time order",
         Header("13.12.2026 10:00:00:000", Names) +
             "13.12.2026 10:00:01:000         1       ---       ---       ---\r\n"
             "13.12.2026 10:00:00:900         2       ---       ---       ---\r\n",
         {{1, "PRESSURE", "", {{-100, 2}, {0, 1}}}}, std::nullopt, false, 1, 1},
        {"sets without samples before the first sample",
         Header("13.12.2026 10:00:00:000", Names) +
             "13.12.2026 10:00:00:000       ---       ---       ---       ---\r\n"
             "13.12.2026 10:00:00:020         5       ---       ---       ---\r\n",
         {{1, "PRESSURE", "", {{0, 5}}}}, std::nullopt, false, 1, 1},
        {"export rows without samples before the first sample", "Time [ms],A\r\n-40,\r\n-20,3\r\n0,4\r\n",
         {{1, "A", "", {{0, 3}, {20, 4}}}}, std::nullopt, true, 0, 0},
        {"trace export with a unit and an empty cell", Csv,
         {{1, "PRESSURE [bar]", "bar", {{0, 12.34}, {20, 12.4}, {40, 12.5}}},
          {2, "FLOW", "", {{0, -0.56}, {40, -0.41}}}},
         std::nullopt, true, 0, 0},
    };
    for (const TGoodCase &c : cases) {
        SCOPED_TRACE(c.What);
        TScopeRecordingFile file;
        ASSERT_TRUE(file.Parse(c.Bytes)) << file.Error().toStdString();
        ASSERT_EQ(file.Channels().size(), c.Channels.size());
        for (size_t i = 0; i < c.Channels.size(); ++i) {
            const TRecordedChannel &got = file.Channels()[i];
            const TChannelExpect &want = c.Channels[i];
            EXPECT_EQ(got.Number, want.Number);
            EXPECT_EQ(got.Name, QString::fromLatin1(want.Name));
            EXPECT_EQ(got.Unit, QString::fromLatin1(want.Unit));
            ASSERT_EQ(got.Samples.size(), want.Samples.size());
            // Times are relative to the trace's first set; the sorted case begins before it.
            const double shift = want.Samples.front().TimeMs < 0 ? -want.Samples.front().TimeMs : 0;
            for (size_t k = 0; k < want.Samples.size(); ++k) {
                // In the sorted case the expected -100 and 0 are compared as 0 and 100.
                EXPECT_DOUBLE_EQ(got.Samples[k].TimeMs, want.Samples[k].TimeMs + shift);
                EXPECT_DOUBLE_EQ(got.Samples[k].Value, want.Samples[k].Value);
            }
        }
        // TriggerMs stays empty unless a set carries the trigger mark.
        EXPECT_EQ(file.TriggerMs(), c.TriggerMs);
        EXPECT_EQ(file.DisplayUnits(), c.DisplayUnits);
        EXPECT_EQ(file.RunCount(), c.Runs);
        EXPECT_EQ(file.RunShown(), c.Shown);
    }
}

TEST(ScopeRecordingFile, RecordingKnowsWhenItBegan)
{
    TScopeRecordingFile file;
    ASSERT_TRUE(file.Parse(Recording));
    // The milliseconds are the last field of the date line, so 005 is 5 ms; DurationMs spans the
    // first to the last set, 0 to 40.
    EXPECT_EQ(file.Start(), QDateTime(QDate(2026, 12, 13), QTime(10, 31, 21, 5)));
    EXPECT_DOUBLE_EQ(file.DurationMs(), 40);
}

TEST(ScopeRecordingFile, RefusesAMalformedFileNamingTheLine)
{
    const QByteArray head = Header("13.12.2026 10:00:00:000", Names); // lines 1 to 4
    const QByteArray good = "13.12.2026 10:00:00:000         1       ---       ---       ---\r\n";
    const TBadCase cases[] = {
        {"empty", "", 0, "empty"},
        {"only blank lines", "\r\n \r\n", 0, "empty"},
        {"a header without samples", head, 0, "no samples"},
        {"samples before any header", good, 1, "before the first header"},
        {"header without its date line", "\r\n" + Rule + "\r\nPRESSURE FLOW\r\n", 3, "date and time"},
        {"header with three names", "\r\n" + Rule + "\r\n13.12.2026 10:00:00:000 A B C\r\n", 3, "four signal names"},
        {"header without its closing rule", "\r\n" + Rule + "\r\n13.12.2026 10:00:00:000 A B C D\r\n" + good, 4,
         "must end with a line"},
        {"file ends inside a header", "\r\n" + Rule + "\r\n", 2, "ends inside a header"},
        {"a day that does not exist", head + good + "31.02.2026 10:00:00:000         1       ---       ---       ---\r\n",
         6, "date and time"},
        {"three columns", head + good + "13.12.2026 10:00:00:020         1       ---       ---\r\n", 6,
         "four values"},
        {"a value that is no whole number", head + "13.12.2026 10:00:00:000       1.5       ---       ---       ---\r\n",
         5, "\"1.5\" in column 1"},
        {"text in a value column", head + "13.12.2026 10:00:00:000         1       ---       abc       ---\r\n", 5,
         "\"abc\" in column 3"},
        {"a line too long", head + QByteArray(TScopeRecordingFile::MaxLineLength + 1, '1') + "\r\n", 5, "longer than"},
        {"export without the time column", "Signal,PRESSURE\r\n1,2\r\n", 1, ""},
        {"export with another time unit", "Time [s],PRESSURE\r\n1,2\r\n", 1, "Time [ms]"},
        {"export without a signal column", "Time [ms]\r\n0\r\n", 1, "no signal column"},
        {"export with five signals", "Time [ms],A,B,C,D,E\r\n0,1,2,3,4,5\r\n", 1, "four at most"},
        {"export row with a missing cell", "Time [ms],A,B\r\n0,1,2\r\n20,1\r\n", 3, "2 cells where the header has 3"},
        {"export time that is no number", "Time [ms],A\r\n0,1\r\nlater,2\r\n", 3, "\"later\" is not a time"},
        {"export time out of range", "Time [ms],A\r\n1e300,1\r\n", 2, "not a time"},
        {"export value that is no number", "Time [ms],A,B\r\n0,1,x\r\n", 2, "\"x\" in column 3"},
        {"export value that is not finite", "Time [ms],A\r\n0,nan\r\n", 2, "\"nan\" in column 2"},
        {"export without samples", "Time [ms],A\r\n0,\r\n", 0, "no samples"},
    };
    for (const TBadCase &c : cases) {
        SCOPED_TRACE(c.What);
        TScopeRecordingFile file;
        EXPECT_FALSE(file.Parse(c.Bytes));
        EXPECT_EQ(file.ErrorLine(), c.Line);
        // Only errors tied to a line carry the "line N: " prefix.
        if (c.Line > 0) {
            EXPECT_TRUE(file.Error().startsWith(QStringLiteral("line %1: ").arg(c.Line))) << file.Error().toStdString();
        }
        EXPECT_TRUE(file.Error().contains(QString::fromLatin1(c.ErrorPart))) << file.Error().toStdString();
        // A refused file leaves no channels, not even those read before the error.
        EXPECT_TRUE(file.Channels().empty());
    }
}

TEST(ScopeRecordingFile, CountsSetsAndRefusesBeyondTheLimit)
{
    QByteArray text = "Time [ms],A\n";
    // Reserving up front spares the buffer from regrowing across the many appends below.
    text.reserve(qsizetype(TScopeRecordingFile::MaxSets) * 4 + 64);
    for (int i = 0; i <= TScopeRecordingFile::MaxSets; ++i)
        text += "0,1\n";
    TScopeRecordingFile file;
    EXPECT_FALSE(file.Parse(text));
    EXPECT_EQ(file.ErrorLine(), TScopeRecordingFile::MaxSets + 2);
    EXPECT_TRUE(file.Error().contains(QStringLiteral("more than")));
}

TEST(ScopeRecordingFile, LoadNamesAFileThatCannotBeRead)
{
    QTemporaryDir dir;
    TScopeRecordingFile file;
    // A file that cannot be opened gives a message but no line number.
    EXPECT_FALSE(file.Load(dir.filePath(QStringLiteral("missing.txt"))));
    EXPECT_FALSE(file.Error().isEmpty());
    EXPECT_EQ(file.ErrorLine(), 0);
}
