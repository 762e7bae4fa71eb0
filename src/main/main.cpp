/*
 * Starts the application. It parses the port and trace options and an optional file, rejects an
 * invalid port name, and builds the main window. It then hands the window the port, starts the
 * trace, shows the window, loads the file and runs the event loop. Help and version requests are
 * answered by a console-only application before any widget exists.
 */
#include "ksvmainform.h"
#include "ksvmodcommprot.h"
#include "ksvversion.h"
#include "netportname.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>

namespace {

// The program's options; --help and --version come with the parser.
void DescribeOptions(QCommandLineParser &Parser, const QCommandLineOption &Port, const QCommandLineOption &Trace)
{
    Parser.setApplicationDescription(
        QStringLiteral("Commissioning and service of control modules on a serial line.\n\n"
                       "Settings are kept in $XDG_CONFIG_HOME/ZOLT/ksv500.ini (~/.config by default).\n"
                       "The manuals open from the Help menu. To try the program without a module, pick\n"
                       "\"Simulated module\" in the port selector."));
    Parser.addHelpOption();
    Parser.addVersionOption();
    Parser.addOption(Port);
    Parser.addOption(Trace);
    Parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("A .ksv file to load as offline data."),
                                 QStringLiteral("[file]"));
}

// True when the command line only asks for the help or the version: these are answered on the
// terminal without a window, so they work without a display too.
bool OnlyAsksForInformation(int argc, char *argv[])
{
    // Scans the raw arguments before any application object exists, because the choice between
    // QCoreApplication and QApplication must be made first. Only whole arguments are compared.
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "-h" || arg == "--help" || arg == "--help-all" || arg == "-v" || arg == "--version")
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    // Both options take a value, named by the third argument in the help text. They are built once
    // and shared by both parser set-ups below.
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Port to select in the port selector: a device path (for example "
                                                 "/dev/ttyUSB0), also one the system does not list, or a serial "
                                                 "device server as rfc2217://HOST:PORT or socket://HOST:PORT."),
                                  QStringLiteral("path"));
    const QCommandLineOption trace(QStringLiteral("trace"),
                                   QStringLiteral("Append every exchange with the module to this file."),
                                   QStringLiteral("file"));
    if (OnlyAsksForInformation(argc, argv)) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationVersion(QStringLiteral(KSV500_VERSION));
        QCommandLineParser options;
        DescribeOptions(options, port, trace);
        options.process(app); // prints and exits
        return 0;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral(KSV500_VERSION));
    QCommandLineParser options;
    DescribeOptions(options, port, trace);
    // Besides help and version, process also ends the program with an error message when an
    // unknown option is given.
    options.process(app);

    // The value is parsed even when the option is absent, but rejected only when it was given. An
    // invalid name prints the parser's error to standard error and exits with code 2 before any
    // window is built.
    if (const TNetPortName name = TNetPortName::Parse(options.value(port)); options.isSet(port) && !name.Valid()) {
        std::fprintf(stderr, "ksv500: %s\n", qPrintable(name.Error()));
        return 2;
    }
    TKSVMainForm window;
    // The value is passed to the window as typed on the command line.
    if (options.isSet(port))
        window.AddCommandLinePort(options.value(port));
    QString traceError;
    // The trace starts on the window's protocol object before the window is shown. A trace file
    // that cannot be written ends the program with code 1, giving the file name and the reason on
    // standard error.
    if (options.isSet(trace) && !window.KSVModProt()->StartTrace(options.value(trace), traceError)) {
        std::fprintf(stderr, "ksv500: cannot write the trace %s: %s\n", qPrintable(options.value(trace)),
                     qPrintable(traceError));
        return 1;
    }
    window.show();
    // Only the first positional argument is used, and it is opened after the window is shown.
    if (!options.positionalArguments().isEmpty())
        window.OpenOfflineFile(options.positionalArguments().first());
    // The program's exit code is the event loop's result.
    return app.exec();
}
