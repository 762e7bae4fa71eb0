/*
 * Next cuts the first word, its blank included, off the front: "RC:M ?" gives "RC:M " and leaves
 * "?".
 */
#include "infotextwords.h"

QString TInfoTextWords::Next()
{
    const qsizetype blank = FText.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return QString();
    const QString word = FText.left(blank + 1);
    FText.remove(0, word.size());
    return word;
}
