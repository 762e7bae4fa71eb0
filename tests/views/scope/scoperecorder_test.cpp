#include "asciiprocdataobj.h"
#include "scoperecorder.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <future>
#include <mutex>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

class ScopeRecorderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        recorder.Clock = [] { return QDateTime(QDate(2014, 3, 3), QTime(15, 4, 5, 123)); };
    }
    QByteArray Written()
    {
        EXPECT_TRUE(recorder.Flush(5000));
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QString path = dir.filePath("rec.txt");
    TScopeRecorder recorder;
};

const QByteArray Rule(63, '=');

} // namespace

TEST_F(ScopeRecorderTest, HeaderAndLinesAreAppendedInTheirColumns)
{
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("earlier\r\n");
    }
    recorder.SetFileName(path);
    QString error;
    ASSERT_TRUE(recorder.PrepareRecordFile(error));
    recorder.WriteRecordHeader({"---", "X_VALVE", "---", "AVeryLongSignalName"});
    // A data line carries the time its set was taken; a set without samples the clock's.
    const double taken = TBaseProcDataObj::TimeStampOf(QDateTime(QDate(2014, 3, 3), QTime(15, 4, 4, 870)));
    const TASCIIProcDataObj ch1(1234, taken), ch3(-56, taken), ch4(789, taken);
    recorder.KSVScopeScopeData(&ch1, nullptr, &ch3, &ch4);
    recorder.KSVScopeScopeData(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(Written(), "earlier\r\n"
                         "\r\n" +
                             Rule + "\r\n"
                                    "03.03.2014 15:04:05:123       ---   X_VALVE       ---AVeryLongSignalName\r\n" +
                             Rule + "\r\n"
                                    "03.03.2014 15:04:04:870      1234       ---       -56       789\r\n"
                                    "03.03.2014 15:04:05:123       ---       ---       ---       ---\r\n");
}

TEST_F(ScopeRecorderTest, WithoutANameNothingIsWritten)
{
    QString error;
    EXPECT_TRUE(recorder.PrepareRecordFile(error));
    recorder.WriteRecordHeader({"---", "---", "---", "---"});
    recorder.AppendRecordLine("x");
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(ScopeRecorderTest, AFileThatCannotBeCreatedIsReported)
{
    const QString bad = dir.filePath("missing/folder/rec.txt");
    recorder.SetFileName(bad);
    QString error;
    EXPECT_FALSE(recorder.PrepareRecordFile(error));
    EXPECT_EQ(error, "Datei " + bad + " konnte nicht erstellt werden.");
    recorder.AppendRecordLine("lost"); // and the lines are lost without harm
}

// Samples reach a file only between its header and Stop: not before the header of a start, not
// after Stop, and not in a file named while the header went to another.
TEST_F(ScopeRecorderTest, NoLineWithoutItsHeader)
{
    const TASCIIProcDataObj sample(7, 0.0);
    recorder.SetFileName(path);
    recorder.KSVScopeScopeData(&sample, nullptr, nullptr, nullptr);
    EXPECT_FALSE(QFile::exists(path)) << "a sample before the header";
    recorder.WriteRecordHeader({"A", "---", "---", "---"});
    recorder.KSVScopeScopeData(&sample, nullptr, nullptr, nullptr);
    recorder.StopRecording();
    recorder.KSVScopeScopeData(&sample, nullptr, nullptr, nullptr);
    const QList<QByteArray> lines = Written().split('\n');
    ASSERT_EQ(lines.size(), 6);
    EXPECT_TRUE(lines[3].startsWith(Rule));
    EXPECT_TRUE(lines[4].endsWith("7       ---       ---       ---\r"));

    const QString other = dir.filePath("other.txt");
    recorder.WriteRecordHeader({"A", "---", "---", "---"});
    recorder.SetFileName(other);
    recorder.KSVScopeScopeData(&sample, nullptr, nullptr, nullptr);
    ASSERT_TRUE(recorder.Flush(5000));
    EXPECT_FALSE(QFile::exists(other)) << "a new file gets no line before its header";
}

// A disk that does not take the data (here a pipe nobody reads yet) never holds up the sampling
// thread: its sets are queued, and written once the disk takes them.
TEST_F(ScopeRecorderTest, SlowDiskNeverStallsTheSampling)
{
    const QString fifo = dir.filePath("slow");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    recorder.SetFileName(fifo);
    auto sampling = std::async(std::launch::async, [&] {
        recorder.WriteRecordHeader({"A", "---", "---", "---"});
        const TASCIIProcDataObj sample(5, 0.0);
        for (int i = 0; i < 3; ++i)
            recorder.KSVScopeScopeData(&sample, nullptr, nullptr, nullptr);
    });
    const bool returned = sampling.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    // The reader lets the writer go on, whatever happened above.
    QFile reader(fifo);
    ASSERT_TRUE(reader.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    EXPECT_TRUE(returned) << "the sampling thread waited for the disk";
    sampling.wait();
    QByteArray read;
    QElapsedTimer reading;
    reading.start();
    while (read.count("\r\n") < 7 && reading.elapsed() < 5000) {
        read += reader.readAll();
        QThread::msleep(10);
    }
    EXPECT_EQ(read.count("\r\n"), 7) << read.constData();
}

// A full disk: the failure is reported once with its reason, however many sets follow.
TEST_F(ScopeRecorderTest, FailedWriteIsReportedOnce)
{
    QStringList reports;
    std::mutex lock;
    recorder.OnWriteFailed = [&](const QString &text) {
        std::lock_guard guard(lock);
        reports << text;
    };
    recorder.SetFileName("/dev/full");
    recorder.WriteRecordHeader({"A", "---", "---", "---"});
    const TASCIIProcDataObj sample(5, 0.0);
    for (int i = 0; i < 5; ++i) {
        recorder.KSVScopeScopeData(&sample, nullptr, nullptr, nullptr);
        ASSERT_TRUE(recorder.Flush(5000));
    }
    std::lock_guard guard(lock);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].startsWith("The recording file /dev/full could not be written (")) << reports[0].toStdString();
    EXPECT_TRUE(reports[0].contains("No space left on device")) << reports[0].toStdString();
}
