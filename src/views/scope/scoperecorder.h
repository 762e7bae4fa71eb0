#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>

class TASCIIProcDataObj;

// The recording file of the scope: a header block at every start, then one line per set of
// channel samples, appended and closed again after each line. Lines are written on the sampling
// thread while the window may change the file name, so the name has a lock.
class TScopeRecorder {
public:
    QString FileName() const;
    void SetFileName(const QString &Name);

    // At Start: creates a missing file; false (with the message for the user) when it cannot.
    bool PrepareRecordFile(QString &Error);
    // The date line carries the texts of the four signal combos.
    void WriteRecordHeader(const QStringList &SignalTexts);
    void KSVScopeScopeData(const TASCIIProcDataObj *Ch1, const TASCIIProcDataObj *Ch2, const TASCIIProcDataObj *Ch3,
                           const TASCIIProcDataObj *Ch4);
    // Appends one line; nothing without a file name; a line that cannot be written is lost.
    void AppendRecordLine(const QString &Line);

    static QString FormatChannelSample(const TASCIIProcDataObj *Sample);
    static QString DateTimeText(const QDateTime &When);

    // The clock of the time stamps (tests fix it).
    std::function<QDateTime()> Clock = [] { return QDateTime::currentDateTime(); };

private:
    mutable std::mutex FLock;
    QString FFileName;
};
