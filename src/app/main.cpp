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
    options.process(app);

    TKSVMainForm window;
    if (options.isSet(port))
        window.AddCommandLinePort(options.value(port));
    window.show();
    return app.exec();
}
