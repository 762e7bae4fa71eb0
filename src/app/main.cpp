/*
 * Parses the command line, creates the main window, adds the port given with --port and starts the
 * exchange trace given with --trace, then runs the event loop; if the trace cannot be started, an
 * error is printed and the program exits with code 1 before the window is shown.
 */
#include "ksvmainform.h"
#include "ksvmodcommprot.h"
#include "ksvversion.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral(KSV500_VERSION));

    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Commissioning and service of control modules on a serial line."));
    options.addHelpOption();
    options.addVersionOption();
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Device path to select in the port selector (for example "
                                                 "/dev/ttyUSB0), also one the system does not list."),
                                  QStringLiteral("path"));
    options.addOption(port);
    const QCommandLineOption trace(QStringLiteral("trace"),
                                   QStringLiteral("Append every exchange with the module to this file."),
                                   QStringLiteral("file"));
    options.addOption(trace);
    // process() handles --help and --version itself and exits after printing them.
    options.process(app);

    TKSVMainForm window;
    if (options.isSet(port))
        window.AddCommandLinePort(options.value(port));
    QString traceError;
    if (options.isSet(trace) && !window.KSVModProt()->StartTrace(options.value(trace), traceError)) {
        std::fprintf(stderr, "ksv500: cannot write the trace %s: %s\n", qPrintable(options.value(trace)),
                     qPrintable(traceError));
        return 1;
    }
    window.show();
    return app.exec();
}
