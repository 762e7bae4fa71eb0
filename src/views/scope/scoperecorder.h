#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class TASCIIProcDataObj;

// The recording file of the scope: a header block at every start, then one line per set of
// channel samples, appended and closed again after each batch. Sets arrive on the sampling
// thread inside the line's transaction; they are only queued there, and a writer thread of its
// own puts them on disk, so a slow disk never stalls the line.
class TScopeRecorder {
public:
    TScopeRecorder();
    ~TScopeRecorder(); // writes what is queued, then stops the writer
    TScopeRecorder(const TScopeRecorder &) = delete;
    TScopeRecorder &operator=(const TScopeRecorder &) = delete;

    QString FileName() const;
    void SetFileName(const QString &Name);

    // At Start: creates a missing file; false (with the message for the user) when it cannot.
    bool PrepareRecordFile(QString &Error);
    // The date line carries the texts of the four signal combos. From then on, until Stop or
    // another file name, data lines go to this file: no line ever lands without its header.
    void WriteRecordHeader(const QStringList &SignalTexts);
    void StopRecording();
    void KSVScopeScopeData(const TASCIIProcDataObj *Ch1, const TASCIIProcDataObj *Ch2, const TASCIIProcDataObj *Ch3,
                           const TASCIIProcDataObj *Ch4);
    // The next data line holds the trigger sample: it ends with TriggerMark.
    void MarkTrigger() { FTriggerNext = true; }
    static inline const QString TriggerMark = QStringLiteral("   Trigger");
    // Queues one line; nothing without a file name.
    void AppendRecordLine(const QString &Line);
    // Waits (at most TimeoutMs) until everything queued is on disk or failed; true when it is.
    bool Flush(int TimeoutMs);

    static QString FormatChannelSample(const TASCIIProcDataObj *Sample);
    static QString DateTimeText(const QDateTime &When);

    // The clock of the header's date line and of a set without samples (tests fix it).
    std::function<QDateTime()> Clock = [] { return QDateTime::currentDateTime(); };
    // A write failed (the text for the user); once per recording, on the writer thread.
    std::function<void(const QString &Text)> OnWriteFailed;

private:
    struct TLine {
        QString File;
        QByteArray Text;
    };
    void Enqueue(const QString &File, const QString &Line);
    void WriterLoop();
    bool WriteBatch(const QString &File, const QByteArray &Text, QString &Error);

    mutable std::mutex FLock;
    QString FFileName;
    QString FRecordingTo; // the file whose header was written in this run; empty: none

    std::mutex FQueueLock;
    std::condition_variable FQueueWake;
    std::condition_variable FQueueEmpty;
    std::deque<TLine> FQueue;
    bool FWriting = false;
    bool FStop = false;
    bool FFailureShown = false; // reset by every header
    std::atomic<bool> FTriggerNext{false};
    std::thread FWriter;
};
