/*
 * Turns the scope's sample sets into text lines and has a writer thread of its own append them to
 * the recording file. Callers only queue lines under FQueueLock; WriterLoop gathers the lines in a
 * row that share a file into one batch, writes it with the lock released, and wakes Flush once the
 * queue is empty. FLock guards the file name and FRecordingTo. Data lines are queued only while
 * FRecordingTo equals the current name: WriteRecordHeader sets it after queuing the header, and
 * StopRecording or a different name clears it. A failed write is reported at most once per header,
 * through OnWriteFailed.
 */
#include "scoperecorder.h"

#include "asciiprocdataobj.h"

#include <QFile>

#include <chrono>

namespace {

const QString Rule = QString(63, QLatin1Char('='));

} // namespace

// The writer thread starts in the initializer, so every member WriterLoop uses must be built
// before FWriter; it is declared last for that reason.
TScopeRecorder::TScopeRecorder() : FWriter([this] { WriterLoop(); }) {}

TScopeRecorder::~TScopeRecorder()
{
    {
        std::lock_guard lock(FQueueLock);
        // Set under the queue lock so the writer's wait predicate cannot miss it. The writer
        // returns only once the queue is empty, so join waits for every queued line.
        FStop = true;
    }
    FQueueWake.notify_all();
    FWriter.join();
}

QString TScopeRecorder::FileName() const
{
    std::lock_guard lock(FLock);
    return FFileName;
}

void TScopeRecorder::SetFileName(const QString &Name)
{
    std::lock_guard lock(FLock);
    // Only a different name ends the recording; setting the same name again keeps it running.
    if (Name != FFileName)
        FRecordingTo.clear();
    FFileName = Name;
}

void TScopeRecorder::StopRecording()
{
    std::lock_guard lock(FLock);
    FRecordingTo.clear();
}

QString TScopeRecorder::DateTimeText(const QDateTime &When)
{
    return When.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss:zzz"));
}

QString TScopeRecorder::FormatChannelSample(const TASCIIProcDataObj *Sample)
{
    return Sample ? QString::asprintf("%10d", Sample->Value) : QString::asprintf("%10s", "---");
}

bool TScopeRecorder::PrepareRecordFile(QString &Error)
{
    // FileName takes FLock itself and so runs before anything else. An empty name means nothing is
    // recorded, which counts as success.
    const QString name = FileName();
    if (name.isEmpty())
        return true;
    if (!QFile::exists(name)) {
        QFile file(name);
        file.open(QIODevice::WriteOnly); // a failure shows in the check below
    }
    if (QFile::exists(name))
        return true;
    Error = QStringLiteral("Datei ") + name + QStringLiteral(" konnte nicht erstellt werden.");
    return false;
}

void TScopeRecorder::WriteRecordHeader(const QStringList &SignalTexts)
{
    QString dateLine = DateTimeText(Clock());
    for (const QString &text : SignalTexts)
        dateLine += QString(text).rightJustified(10);
    {
        std::lock_guard queue(FQueueLock);
        // A new header lets the next failure be reported again.
        FFailureShown = false;
    }
    std::lock_guard lock(FLock);
    // The header is an empty line, a rule, the date line and a rule. It is queued under FLock
    // before FRecordingTo is set, so a data line that passes the check in KSVScopeScopeData is
    // always queued behind its header.
    for (const QString &line : {QString(), Rule, dateLine, Rule})
        Enqueue(FFileName, line);
    FRecordingTo = FFileName;
}

void TScopeRecorder::KSVScopeScopeData(const TASCIIProcDataObj *Ch1, const TASCIIProcDataObj *Ch2,
                                       const TASCIIProcDataObj *Ch3, const TASCIIProcDataObj *Ch4)
{
    QString file;
    // Taken before the recording check, so a mark set while nothing is recorded never reaches a
    // later line.
    const bool trigger = FTriggerNext.exchange(false);
    {
        std::lock_guard lock(FLock);
        if (FRecordingTo.isEmpty() || FRecordingTo != FFileName)
            return;
        file = FFileName;
    }
    // The time the set was taken; a set without any sample has none and gets the clock's.
    const TASCIIProcDataObj *taken = Ch1 ? Ch1 : Ch2 ? Ch2 : Ch3 ? Ch3 : Ch4;
    const QDateTime when = taken ? TBaseProcDataObj::DateTimeOf(taken->TimeStamp) : Clock();
    // The date text is 23 characters and each sample is right-justified to 10 (or "---"), so 23 +
    // 4 × 10 = 63, the width of Rule.
    Enqueue(file, DateTimeText(when) + FormatChannelSample(Ch1) + FormatChannelSample(Ch2) +
                      FormatChannelSample(Ch3) + FormatChannelSample(Ch4) + (trigger ? TriggerMark : QString()));
}

void TScopeRecorder::AppendRecordLine(const QString &Line)
{
    Enqueue(FileName(), Line);
}

void TScopeRecorder::Enqueue(const QString &File, const QString &Line)
{
    if (File.isEmpty())
        return;
    {
        std::lock_guard lock(FQueueLock);
        // Converted to Latin-1 and given CRLF here, on the caller's thread, so the writer only
        // concatenates bytes.
        FQueue.push_back({File, Line.toLatin1() + "\r\n"});
    }
    FQueueWake.notify_one();
}

bool TScopeRecorder::Flush(int TimeoutMs)
{
    std::unique_lock lock(FQueueLock);
    // FWriting is checked as well: an empty queue alone does not mean the last batch has reached
    // the disk.
    return FQueueEmpty.wait_for(lock, std::chrono::milliseconds(TimeoutMs),
                                [this] { return FQueue.empty() && !FWriting; });
}

// Takes what is queued for one file at a time and appends it in one go.
void TScopeRecorder::WriterLoop()
{
    std::unique_lock lock(FQueueLock);
    for (;;) {
        FQueueWake.wait(lock, [this] { return FStop || !FQueue.empty(); });
        if (FQueue.empty())
            return; // stopped with nothing left to write
        const QString file = FQueue.front().File;
        QByteArray text;
        // Only lines in a row for the same file join a batch; a line for another file waits for
        // the next round, so the order of lines is kept.
        while (!FQueue.empty() && FQueue.front().File == file) {
            text += FQueue.front().Text;
            FQueue.pop_front();
        }
        FWriting = true;
        // Released during the write so producers on the sampling thread never wait for the disk.
        lock.unlock();
        QString error;
        const bool written = WriteBatch(file, text, error);
        lock.lock();
        FWriting = false;
        const bool report = !written && !FFailureShown;
        if (report)
            FFailureShown = true;
        // FWriting is already false here, so a woken Flush sees the finished state.
        if (FQueue.empty())
            FQueueEmpty.notify_all();
        if (report && OnWriteFailed) {
            // Released around the callback, so the callback can queue lines without blocking the
            // writer.
            lock.unlock();
            OnWriteFailed(QStringLiteral("The recording file ") + file +
                          QStringLiteral(" could not be written (") + error +
                          QStringLiteral("): samples are not recorded, the scope goes on"));
            lock.lock();
        }
    }
}

bool TScopeRecorder::WriteBatch(const QString &File, const QByteArray &Text, QString &Error)
{
    // Unbuffered: a disk that takes only part of a batch shows at the next write.
    QFile file(File);
    // The file is opened and closed for each batch, in append mode.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        Error = file.errorString();
        return false;
    }
    // write may take only part of the text; the loop goes on until all is written, and a result of
    // zero or less ends the batch with the error.
    for (qint64 done = 0; done < Text.size();) {
        const qint64 written = file.write(Text.constData() + done, Text.size() - done);
        if (written <= 0) {
            Error = file.errorString();
            return false;
        }
        done += written;
    }
    return true;
}
