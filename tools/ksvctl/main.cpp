#include "ctljson.h"
#include "ctloptions.h"
#include "ksvctl.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

QStringList Arguments(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// The report draws text and pictures, which needs Qt's GUI layer; it runs offscreen, so
// ksvctl needs no display. Every other command gets by with the core.
std::unique_ptr<QCoreApplication> MakeApplication(int &argc, char **argv, bool drawing)
{
    if (!drawing)
        return std::make_unique<QCoreApplication>(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Without a runtime folder (a service account, a cron job) Qt would warn on standard error.
    static QTemporaryDir runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtime.isValid())
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace

int main(int argc, char **argv)
{
    // A closed pipe is a failed write to report, not a silent end.
    std::signal(SIGPIPE, SIG_IGN);
    const QStringList arguments = Arguments(argc, argv);
    TCtlOptions options;
    QString error;
    const bool parsed = TCtlOptions::Parse(arguments, options, error);
    const auto app = MakeApplication(argc, argv, parsed && options.Command == QLatin1String("report"));
    QCoreApplication::setApplicationName(QStringLiteral("ksvctl"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (!parsed) {
        // A script that asked for JSON gets its error as JSON too, without the usage text.
        if (arguments.contains(QStringLiteral("--json")))
            err << TCtlJson::Line(TCtlJson::Error(error));
        else
            err << "ksvctl: " << error << '\n' << TCtlOptions::Usage();
        return TKsvCtl::ecUsage;
    }
    int code = TKsvCtl::ecOk;
    {
        TKsvCtl ctl(options, out, err);
        code = ctl.Run();
    }
    out.flush();
    // A full disk or a reader that went away: what was printed did not arrive.
    if (TKsvCtl::StdoutFailed()) {
        const int error = errno;
        const QString sentence =
            QStringLiteral("cannot write to standard output: ") + QString::fromLocal8Bit(std::strerror(error));
        if (options.Json)
            err << TCtlJson::Line(TCtlJson::Error(sentence));
        else
            err << "ksvctl: " << sentence << '\n';
        code = code == TKsvCtl::ecOk ? TKsvCtl::ecFile : code;
    }
    err.flush();
    return code;
}
