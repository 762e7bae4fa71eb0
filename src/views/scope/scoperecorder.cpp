#include "scoperecorder.h"

#include "asciiprocdataobj.h"

#include <QFile>

namespace {

const QString Rule = QString(63, QLatin1Char('='));

} // namespace

QString TScopeRecorder::FileName() const
{
    std::lock_guard lock(FLock);
    return FFileName;
}

void TScopeRecorder::SetFileName(const QString &Name)
{
    std::lock_guard lock(FLock);
    FFileName = Name;
}

QString TScopeRecorder::DateTimeText(const QDateTime &When)
{
    return When.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss:zzz"));
}

QString TScopeRecorder::FormatChannelSample(const TASCIIProcDataObj *Sample)
{
    return Sample ? QString::asprintf("%10d", Sample->Value) : QString::asprintf("%10s", "---");
}

bool TScopeRecorder::PrepareRecordFile(QString &Error)
{
    const QString name = FileName();
    if (name.isEmpty())
        return true;
    if (!QFile::exists(name)) {
        QFile file(name);
        file.open(QIODevice::WriteOnly); // a failure shows in the check below
    }
    if (QFile::exists(name))
        return true;
    Error = QStringLiteral("Datei ") + name + QStringLiteral(" konnte nicht erstellt werden.");
    return false;
}

void TScopeRecorder::WriteRecordHeader(const QStringList &SignalTexts)
{
    QString dateLine = DateTimeText(Clock());
    for (const QString &text : SignalTexts)
        dateLine += QString(text).rightJustified(10);
    AppendRecordLine(QString());
    AppendRecordLine(Rule);
    AppendRecordLine(dateLine);
    AppendRecordLine(Rule);
}

void TScopeRecorder::KSVScopeScopeData(const TASCIIProcDataObj *Ch1, const TASCIIProcDataObj *Ch2,
                                       const TASCIIProcDataObj *Ch3, const TASCIIProcDataObj *Ch4)
{
    AppendRecordLine(DateTimeText(Clock()) + FormatChannelSample(Ch1) + FormatChannelSample(Ch2) +
                     FormatChannelSample(Ch3) + FormatChannelSample(Ch4));
}

void TScopeRecorder::AppendRecordLine(const QString &Line)
{
    const QString name = FileName();
    if (name.isEmpty())
        return;
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write(Line.toLatin1() + "\r\n");
}
