#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// One sample of a trace read from a file: its time in ms after the first set of the trace.
struct TRecordedSample {
    double TimeMs = 0;
    double Value = 0;
};

// One channel of a trace read from a file.
struct TRecordedChannel {
    int Number = 0; // the scope channel 1 ... 4 it is shown on
    QString Name;   // as the file names it
    QString Unit;   // from a trailing "[unit]" of the name; empty without one
    std::vector<TRecordedSample> Samples; // by time, oldest first
};

// A scope trace read back for review: either the recording file (header blocks of "=" lines
// with the date and the four signal names, then one line per set: date and time and four
// 10-character columns of raw values or "---", the trigger sample's line ending in "Trigger")
// or the comma-separated trace export ("Time [ms]" and the signal names, then one row per set
// with values in display units). A recording file that holds several runs yields the last run
// that has samples. A malformed file is refused with the line that is wrong; input of any size
// or content is read in bounded memory.
class TScopeRecordingFile {
public:
    static constexpr qint64 MaxFileSize = 128 * 1024 * 1024;
    static constexpr int MaxLineLength = 4096;
    static constexpr int MaxSets = 1000000;

    // Reads the file; false with Error() saying why.
    bool Load(const QString &Path);
    bool Parse(const QByteArray &Bytes);

    // "line 7: ..." for a malformed line, or a sentence about the whole file.
    QString Error() const { return FError; }
    // The line Error() names; 0 when it names none.
    int ErrorLine() const { return FErrorLine; }

    const std::vector<TRecordedChannel> &Channels() const { return FChannels; }
    // True for the trace export: its values are already divided by the compression factor.
    bool DisplayUnits() const { return FDisplayUnits; }
    // When the first set was taken (recording files only).
    QDateTime Start() const { return FStart; }
    // The trigger sample's time, when the trace holds one.
    std::optional<double> TriggerMs() const { return FTriggerMs; }
    // The recording runs (header blocks) of the file, and which of them was read (1-based).
    int RunCount() const { return FRunCount; }
    int RunShown() const { return FRunShown; }
    // From the first to the last set, in ms.
    double DurationMs() const;

private:
    struct TRun;
    bool ParseRecording(const QByteArray &Bytes);
    bool ParseCsv(const QByteArray &Bytes);
    // Fails with the line's number when it is longer than MaxLineLength.
    bool LineTooLong(int Line, QByteArrayView Text);
    bool Fail(int Line, const QString &Reason);
    void Clear();
    void SortSamples();

    QString FError;
    int FErrorLine = 0;
    std::vector<TRecordedChannel> FChannels;
    bool FDisplayUnits = false;
    QDateTime FStart;
    std::optional<double> FTriggerMs;
    int FRunCount = 0;
    int FRunShown = 0;
};
