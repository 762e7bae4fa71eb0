// ksvbench [identify] [monitor] [scope] [cpu] [page] [firmware] [scopeframe] [scopepath] [netport] [import]: the
// benchmarks named, or all of them.
// The simulator paces its bytes at wire time unless KSVBENCH_NO_PACING is set.
#include "benches.h"

#include <QApplication>
#include <QFile>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace {

void PrintLoad(const char *when)
{
    QFile load(QStringLiteral("/proc/loadavg"));
    const QByteArray text = load.open(QIODevice::ReadOnly) ? load.readAll().trimmed() : QByteArray("unknown");
    std::printf("load average %s: %s\n", when, text.constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    // The page and scope benchmarks draw real widgets; without a display they draw off screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::vector<std::pair<QString, std::function<void()>>> benches{
        {"identify", IdentifyBench}, {"monitor", MonitorPassBench}, {"scope", ScopePassBench},
        {"cpu", MonitorCpuBench},    {"page", MonitorPageBench}, {"firmware", FirmwareBench},
        {"scopeframe", ScopeFrameBench}, {"scopepath", ScopePathBench}, {"netport", NetPortBench},
        {"import", ImportBench},
    };
    const QStringList chosen = app.arguments().mid(1);
    for (const QString &name : chosen)
        if (std::find_if(benches.begin(), benches.end(), [&](const auto &b) { return b.first == name; }) == benches.end()) {
            std::fprintf(stderr, "usage: ksvbench [identify] [monitor] [scope] [cpu] [page] [firmware] [scopeframe] "
                                 "[scopepath] [netport] [import]\n");
            return 2;
        }
    for (const auto &[name, run] : benches) {
        if (!chosen.isEmpty() && !chosen.contains(name))
            continue;
        PrintLoad(("before " + name).toLatin1().constData());
        run();
        std::fflush(stdout);
    }
    PrintLoad("at the end");
    return 0;
}
