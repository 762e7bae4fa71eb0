/*
 * Starts the built program as a separate process with --version and with --help, and checks their
 * exit codes and standard output when no display is available.
 */
#include "ksvversion.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

// Runs the program with the arguments and no display at all.
struct TRun {
    int ExitCode = -1;
    QString Out;
};
TRun RunProgram(const QStringList &arguments)
{
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With every display variable removed, both options must be answered before any window would
    // be needed.
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    program.setProcessEnvironment(env);
    program.start(KSV500_EXE, arguments);
    // After 30 s the process is killed and an empty TRun is returned; its ExitCode of -1 and empty
    // output then fail the checks.
    if (!program.waitForFinished(30000)) {
        program.kill();
        program.waitForFinished();
        return {};
    }
    return {program.exitCode(), QString::fromLocal8Bit(program.readAllStandardOutput())};
}

TEST(Ksv500CommandLineTest, VersionAndHelpAnswerWithoutADisplay)
{
    const TRun version = RunProgram({"--version"});
    EXPECT_EQ(version.ExitCode, 0);
    EXPECT_EQ(version.Out.trimmed(), QStringLiteral("ksv500 " KSV500_VERSION));

    const TRun help = RunProgram({"--help"});
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_TRUE(help.Out.startsWith("Usage: ")) << help.Out.toStdString();
    for (const char *option : {"--port <path>", "--version", "--help"})
        EXPECT_TRUE(help.Out.contains(option)) << option;
}

} // namespace
