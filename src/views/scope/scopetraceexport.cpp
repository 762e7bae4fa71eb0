#include "scopetraceexport.h"

#include "ksvscope.h"
#include "ksvscopechasettings.h"

#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace {


} // namespace

// One row per set of samples, by the time it was taken: ms before the latest set.
QString TScopeTraceExport::Csv(const TKSVScope &Scope)
{
    struct TColumn {
        QString Name;
        std::map<double, double> Values; // time stamp -> value in display units
    };
    std::vector<TColumn> columns;
    std::set<double> stamps;
    const TScopePaintThread &thread = Scope.PaintThread();
    for (int n = 1; n <= 4; ++n) {
        if (thread.ChannelDataIndex(n - 1) < 0)
            continue;
        const int factor = thread.ChannelCompFactor(n - 1) == 0 ? 1 : thread.ChannelCompFactor(n - 1);
        TColumn column{Scope.Channel(n)->Signal(), {}};
        for (const TChaDataPoint &point : Scope.ChannelPoints(n)) {
            column.Values[point.TimeStamp] = point.Value / factor;
            stamps.insert(point.TimeStamp);
        }
        columns.push_back(std::move(column));
    }
    QString text = QStringLiteral("Time [ms]");
    for (const TColumn &column : columns)
        text += QLatin1Char(',') + QString(column.Name).replace(QLatin1Char(','), QLatin1Char(' '));
    text += QStringLiteral("\r\n");
    const double latest = stamps.empty() ? 0 : *stamps.rbegin();
    for (double stamp : stamps) {
        text += QString::number(std::llround((stamp - latest) * MsecsPerDay));
        for (const TColumn &column : columns) {
            text += QLatin1Char(',');
            if (const auto value = column.Values.find(stamp); value != column.Values.end())
                text += QString::number(value->second, 'g', 10);
        }
        text += QStringLiteral("\r\n");
    }
    return text;
}
