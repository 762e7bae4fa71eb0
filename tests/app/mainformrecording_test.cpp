// A recording opened again in the scope, without a module.
#include "ksvscope.h"
#include "mainformfixture.h"
#include "printchooser.h"

#include <QComboBox>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>

namespace {

// The rule line of 63 '=' frames the header row of the recording.
const QByteArray RecordingRule(63, '=');
const QByteArray RecordingText = "\r\n" + RecordingRule + "\r\n" +
                                 "13.12.2026 10:31:21:005  PRESSURE       ---      FLOW       ---\r\n" + RecordingRule +
                                 "\r\n"
                                 "13.12.2026 10:31:21:005      1234       ---       -56       ---\r\n"
                                 "13.12.2026 10:31:21:025      1240       ---       -50       ---   Trigger\r\n"
                                 "13.12.2026 10:31:21:045      1250       ---       -41       ---\r\n";

class MainFormRecordingTest : public MainFormFixture {
protected:
    // The QFile closes when the function returns, so the text is on disk before the caller passes
    // the path on.
    QString Written(const QString &name, const QByteArray &text) const
    {
        QFile file(FilePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return file.fileName();
    }
    // The window without a module, then the file opened through the File menu.
    void OpenOffline()
    {
        Open();
        // The title is kept before the file loads, so tests can check the suffix the recording
        // adds.
        Title = window->windowTitle();
        // The path is queued first, so the file chooser that the action opens answers with it.
        ChosenFiles.push_back(Written("run.txt", RecordingText));
        Action("MMIOpenRecording")->trigger();
        ASSERT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
    }
    QString Text(const char *name) const { return Find<QComboBox>(name)->currentText(); }
    QStringList Signals() const
    {
        return {Text("CBCh1CustSignal"), Text("CBCh2CustSignal"), Text("CBCh3CustSignal"), Text("CBCh4CustSignal")};
    }

    QString Title;
};

} // namespace

TEST_F(MainFormRecordingTest, OpenedWithoutAModuleShowsTheFilesChannels)
{
    ASSERT_NO_FATAL_FAILURE(OpenOffline());
    EXPECT_EQ(Find<QStackedWidget>("NbMain")->currentIndex(), int(TKSVMainForm::pgScope));
    EXPECT_EQ(Signals(), QStringList({"PRESSURE", "---", "FLOW", "---"}));
    EXPECT_EQ(window->windowTitle(), Title + " - run.txt");
    // The time scale and the ranges take in the whole trace.
    EXPECT_EQ(Text("CBCustTimeScale"), "100");
    EXPECT_EQ(Text("CBCh1CustMin"), "0");
    EXPECT_EQ(Text("CBCh1CustMax"), "2000");
    // For example, FLOW's samples -56, -50 and -41 lie within -75 to 0, and PRESSURE's 1234 to
    // 1250 lie within 0 to 2000.
    EXPECT_EQ(Text("CBCh3CustMin"), "-75");
    EXPECT_EQ(Text("CBCh3CustMax"), "0");
    // Channels 1 and 3 are the named ones, each with one point per sample line: 3.
    EXPECT_EQ(window->KSVScope()->ChannelPoints(1).size(), 3u);
    EXPECT_EQ(window->KSVScope()->ChannelPoints(3).size(), 3u);

    const QString printed = PrintedWithCtrlP("scope.pdf");
    EXPECT_TRUE(printed.contains("Time base: 100 ms / DIV")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("Cha.1: PRESSURE Vertical range from: 0 to 2000"));
    EXPECT_TRUE(printed.contains("Cha.3: FLOW Vertical range from: -75 to 0"));
    // Channel 2 is "---", so the printout has no line for it.
    EXPECT_FALSE(printed.contains("Cha.2: "));
}

TEST_F(MainFormRecordingTest, AMalformedFileNamesItsLineAndLeavesTheShownTrace)
{
    ASSERT_NO_FATAL_FAILURE(OpenOffline());
    QByteArray broken = RecordingText;
    broken.replace("      1240", "      12x0");
    const QString bad = Written("broken.txt", broken);
    ChosenFiles.push_back(bad);
    Action("PMIOpenRecording")->trigger(); // the scope's pop-up menu
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_EQ(Kinds[0], mkError);
    EXPECT_EQ(Messages[0], "The recording " + bad +
                               " could not be opened: line 6: \"12x0\" in column 1 is neither a whole number nor \"---\".");
    // The failed open leaves the earlier recording: the title, the signals and the points are
    // still run.txt's.
    EXPECT_EQ(window->windowTitle(), Title + " - run.txt");
    EXPECT_EQ(Signals(), QStringList({"PRESSURE", "---", "FLOW", "---"}));
    EXPECT_EQ(window->KSVScope()->ChannelPoints(1).size(), 3u);
}

TEST_F(MainFormRecordingTest, SamplingAgainEndsTheReview)
{
    ASSERT_NO_FATAL_FAILURE(OpenOffline());
    // Starting sampling ends the review: the title loses the file name, every signal falls back to
    // "---" and the trace is cleared.
    QTest::mouseClick(Find<QPushButton>("BtnStart"), Qt::LeftButton);
    EXPECT_EQ(window->windowTitle(), Title);
    EXPECT_EQ(Signals(), QStringList({"---", "---", "---", "---"}));
    EXPECT_FALSE(window->KSVScope()->ShowsTrace());
    EXPECT_TRUE(window->KSVScope()->ChannelPoints(1).empty());
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
}
