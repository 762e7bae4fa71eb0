#include "ksvmainform.h"
#include "ksvversion.h"

#include <QApplication>
#include <QCommandLineParser>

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
    options.addPositionalArgument(QStringLiteral("file"),
                                  QStringLiteral("A .ksv file to load as offline data."), QStringLiteral("[file]"));
    options.process(app);

    TKSVMainForm window;
    if (options.isSet(port))
        window.AddCommandLinePort(options.value(port));
    window.show();
    if (!options.positionalArguments().isEmpty())
        window.OpenOfflineFile(options.positionalArguments().first());
    return app.exec();
}
