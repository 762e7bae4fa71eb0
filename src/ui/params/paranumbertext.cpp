/*
 * Reads and writes the number texts of the parameter edits. A text holding a comma or the locale's
 * decimal point is parsed by TryDecimalToHundredths into hundredths, and any other text goes to
 * the integer parser. HundredthsText formats a value back through TModNumParaCmd's decimal text.
 */
#include "paranumbertext.h"

#include "modnumparacmd.h"
#include "modtext.h"

#include <QLocale>
#include <QRegularExpression>

#include <limits>

bool IsDecimalSeparator(QChar c)
{
    return c == QLatin1Char(',') || QString(c) == QLocale().decimalPoint();
}

bool HasDecimalSeparator(const QString &text)
{
    return std::any_of(text.begin(), text.end(), IsDecimalSeparator);
}

bool TryDecimalToHundredths(const QString &text, int32_t &value)
{
    // The groups are sign, whole digits, a single separator character and fraction digits. Group 3
    // matches any character, so the separator test follows the match.
    static const QRegularExpression pattern(QStringLiteral("^([-+]?)([0-9]*)(.)([0-9]*)$"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch() || !IsDecimalSeparator(match.captured(3).at(0)))
        return false;
    const QString whole = match.captured(2);
    const QString fraction = match.captured(4);
    // At most 12 whole digits keeps whole*100 within int64. E.g. ",5" and "5," are accepted, while
    // a lone "," is not.
    if ((whole.isEmpty() && fraction.isEmpty()) || whole.size() > 12)
        return false;
    const QString cents = fraction.left(2).leftJustified(2, QLatin1Char('0'));
    int64_t magnitude = (whole.isEmpty() ? 0 : whole.toLongLong()) * 100 + cents.toLongLong();
    // The digits beyond the hundredths decide the rounding; exactly one half goes to even.
    const QString rest = fraction.mid(2);
    if (!rest.isEmpty()) {
        const bool aboveHalf = rest.at(0) > QLatin1Char('5') ||
                               (rest.at(0) == QLatin1Char('5') && rest.mid(1).contains(QRegularExpression("[1-9]")));
        const bool half = rest.at(0) == QLatin1Char('5') && !aboveHalf;
        // E.g. "0,125" gives 12 and the exact half stays at the even 12; "0,135" gives 13 and
        // rounds to 14; "0,1251" is above half and gives 13.
        if (aboveHalf || (half && magnitude % 2 != 0))
            ++magnitude;
    }
    const int64_t result = match.captured(1) == QLatin1String("-") ? -magnitude : magnitude;
    // The check comes after the sign is applied, so the full negative int32 range fits.
    if (result < std::numeric_limits<int32_t>::min() || result > std::numeric_limits<int32_t>::max())
        return false;
    value = int32_t(result);
    return true;
}

bool TryReadParaNumber(const QString &text, int32_t &value)
{
    return HasDecimalSeparator(text) ? TryDecimalToHundredths(text, value) : TryStrToInt32(text, value);
}

QString HundredthsText(int32_t value)
{
    TModNumParaCmd number; // its text rule for hundredths, for any value
    number.Val = value;
    return number.DecimalText();
}
