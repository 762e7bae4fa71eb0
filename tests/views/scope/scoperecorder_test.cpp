#include "asciiprocdataobj.h"
#include "scoperecorder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ScopeRecorderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        recorder.Clock = [] { return QDateTime(QDate(2014, 3, 3), QTime(15, 4, 5, 123)); };
    }
    QByteArray Written() const
    {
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
    const TASCIIProcDataObj ch1(1234, 0.0), ch3(-56, 0.0), ch4(789, 0.0);
    recorder.KSVScopeScopeData(&ch1, nullptr, &ch3, &ch4);
    recorder.KSVScopeScopeData(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(Written(), "earlier\r\n"
                         "\r\n" +
                             Rule + "\r\n"
                                    "03.03.2014 15:04:05:123       ---   X_VALVE       ---AVeryLongSignalName\r\n" +
                             Rule + "\r\n"
                                    "03.03.2014 15:04:05:123      1234       ---       -56       789\r\n"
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
