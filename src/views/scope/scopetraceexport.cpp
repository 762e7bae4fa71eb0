/*
 * Builds the CSV text of the visible span. Each channel with a data index gets a map from time
 * stamp to display value holding only its visible points, and every such stamp also goes into one
 * sorted set. Rows then come out oldest first, one per stamp, with one cell per channel.
 */
#include "scopetraceexport.h"

#include "ksvscope.h"
#include "ksvscopechasettings.h"
#include "scopecursorvalues.h"

#include <cmath>
#include <map>
#include <set>
#include <vector>

// One row per set of samples in the visible span, by the time it was taken.
QString TScopeTraceExport::Csv(const TKSVScope &Scope)
{
    const double edge = TScopeCursorValues::RightEdge(Scope);
    const TScopeView::TTimeWindow window = Scope.TimeWindow();
    const double slack = 1e-3; // ms: the day fractions of the time stamps are not exact
    auto visible = [&](double stamp) {
        const double age = (edge - stamp) * MsecsPerDay;
        // A time scale of 0 makes every point count as visible; otherwise a point's age must lie
        // within the ten divisions after NewestMs, e.g. NewestMs 0 and MsPerDiv 100 keep ages 0
        // ... 1000 ms.
        return Scope.TimeScalePerDiv() == 0 ||
               (age >= window.NewestMs - slack && age <= window.NewestMs + 10 * window.MsPerDiv + slack);
    };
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
        // A factor of 0 is taken as 1 so the division below cannot be by zero.
        const int factor = thread.ChannelCompFactor(n - 1) == 0 ? 1 : thread.ChannelCompFactor(n - 1);
        TColumn column{Scope.Channel(n)->Signal(), {}};
        for (const TChaDataPoint &point : Scope.ChannelPoints(n)) {
            if (!visible(point.TimeStamp))
                continue;
            column.Values[point.TimeStamp] = point.Value / factor;
            stamps.insert(point.TimeStamp);
        }
        columns.push_back(std::move(column));
    }
    QString text = QStringLiteral("Time [ms]");
    for (const TColumn &column : columns)
        text += QLatin1Char(',') + QString(column.Name).replace(QLatin1Char(','), QLatin1Char(' '));
    text += QStringLiteral("\r\n");
    for (double stamp : stamps) {
        // Ages are negative whole ms before the edge, e.g. a stamp half a second earlier prints
        // -500.
        text += QString::number(std::llround((stamp - edge) * MsecsPerDay));
        for (const TColumn &column : columns) {
            text += QLatin1Char(',');
            // Only an exact stamp match fills the cell; otherwise it stays empty.
            if (const auto value = column.Values.find(stamp); value != column.Values.end())
                text += QString::number(value->second, 'g', 10);
        }
        text += QStringLiteral("\r\n");
    }
    return text;
}
