/*
 * Picks fields out of a module's identification text. The text goes through TrimControl, is split
 * on commas, and has its empty fields dropped. The first field is the type, and later fields are
 * matched against version and serial patterns.
 */
#include "modid.h"

#include "modtext.h"

#include <QRegularExpression>

namespace {

QStringList IdFields(const QString &IdText)
{
    QStringList fields = SplitFields(TrimControl(IdText), QLatin1Char(','), true);
    // Empty fields are removed before counting, so "A,,B,C" has only three fields and fails the
    // four-field check.
    fields.removeAll(QString());
    return fields;
}

} // namespace

bool ParseModId(const QString &IdText, QString &ModType)
{
    ModType.clear();
    const QStringList fields = IdFields(IdText);
    if (fields.size() < 4)
        return false;
    ModType = fields.first();
    return true;
}

QString ModIdFirmware(const QString &IdText)
{
    static const QRegularExpression version(QStringLiteral("^[Vv]\\d"));
    const QStringList fields = IdFields(IdText);
    // The search starts at index 1, so the type field is never taken as the version.
    for (int i = 1; i < fields.size(); ++i)
        if (version.match(fields[i]).hasMatch())
            return fields[i];
    return {};
}

QString ModIdSerial(const QString &IdText)
{
    // Accepts SN, SN: or SN- followed by word characters only, ignoring case. For example,
    // "sn-12AB" gives "12AB".
    static const QRegularExpression serial(QStringLiteral("^SN[:\\-]?(\\w+)$"), QRegularExpression::CaseInsensitiveOption);
    const QStringList fields = IdFields(IdText);
    for (int i = 1; i < fields.size(); ++i)
        if (const QRegularExpressionMatch match = serial.match(fields[i]); match.hasMatch())
            return match.captured(1);
    return {};
}
