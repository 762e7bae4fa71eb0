#include "ksvversion.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

// Runs the program with the arguments and no display at all.
struct TRun {
    int ExitCode = -1;
    QString Out;
    QString Err;
};
// Offscreen gives the window a platform to draw on; without it there is none.
TRun RunProgram(const QStringList &arguments, bool offscreen = false)
{
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    if (offscreen)
        env.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(env);
    program.start(KSV500_EXE, arguments);
    if (!program.waitForFinished(30000)) {
        program.kill();
        program.waitForFinished();
        return {};
    }
    return {program.exitCode(), QString::fromLocal8Bit(program.readAllStandardOutput()),
            QString::fromLocal8Bit(program.readAllStandardError())};
}

TEST(Ksv500CommandLineTest, VersionAndHelpAnswerWithoutADisplay)
{
    const TRun version = RunProgram({"--version"});
    EXPECT_EQ(version.ExitCode, 0);
    EXPECT_EQ(version.Out.trimmed(), QStringLiteral("ksv500 " KSV500_VERSION));

    const TRun help = RunProgram({"--help"});
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_TRUE(help.Out.startsWith("Usage: ")) << help.Out.toStdString();
    for (const char *option : {"--port <path>", "--trace <file>", "--version", "--help"})
        EXPECT_TRUE(help.Out.contains(option)) << option;
}

// A trace that cannot be written stops the program before its window opens, saying why.
TEST(Ksv500CommandLineTest, TraceThatCannotBeWrittenEndsWithTheReason)
{
    const TRun run = RunProgram({"--trace", "/nonexistent-folder/trace.txt"}, true);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_TRUE(run.Err.contains("ksv500: cannot write the trace /nonexistent-folder/trace.txt: "))
        << run.Err.toStdString();
}

} // namespace
