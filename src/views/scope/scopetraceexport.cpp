#include "scopetraceexport.h"

#include "ksvscope.h"
#include "ksvscopechasettings.h"

#include <algorithm>
#include <vector>

QString TScopeTraceExport::Csv(const TKSVScope &Scope)
{
    struct TColumn {
        QString Name;
        std::vector<TChaDataPoint> Points;
        int CompFactor;
    };
    std::vector<TColumn> columns;
    const TScopePaintThread &thread = Scope.PaintThread();
    for (int n = 1; n <= 4; ++n) {
        std::vector<TChaDataPoint> points = Scope.ChannelPoints(n);
        if (thread.ChannelDataIndex(n - 1) < 0)
            continue;
        const int factor = thread.ChannelCompFactor(n - 1);
        columns.push_back({Scope.Channel(n)->Signal(), std::move(points), factor == 0 ? 1 : factor});
    }
    QString text = QStringLiteral("Time [ms]");
    size_t rows = 0;
    for (const TColumn &column : columns) {
        text += QLatin1Char(',') + QString(column.Name).replace(QLatin1Char(','), QLatin1Char(' '));
        rows = std::max(rows, column.Points.size());
    }
    text += QStringLiteral("\r\n");
    const int period = Scope.DataSampleRate();
    for (size_t row = 0; row < rows; ++row) {
        const size_t age = rows - 1 - row;
        text += QString::number(-qint64(age) * period);
        for (const TColumn &column : columns) {
            text += QLatin1Char(',');
            if (age < column.Points.size()) {
                const double value = column.Points[column.Points.size() - 1 - age].Value / column.CompFactor;
                text += QString::number(value, 'g', 10);
            }
        }
        text += QStringLiteral("\r\n");
    }
    return text;
}
