#pragma once

#include <QChar>
#include <QString>

#include <cstdint>

// Number texts of the parameter edit dialog. A text with a decimal separator is a value in
// hundredths ("7,5" is 750); without one it must be a plain integer.

// The comma, and the decimal point of the current locale, separate the decimals.
bool IsDecimalSeparator(QChar c);
bool HasDecimalSeparator(const QString &text);

// A decimal text times 100, rounded exactly to the nearest integer, ties to the even one.
// False for anything that is no such number or does not fit 32 bits.
bool TryDecimalToHundredths(const QString &text, int32_t &value);

// A number as the edit takes it: hundredths for a decimal text, otherwise an integer.
bool TryReadParaNumber(const QString &text, int32_t &value);

// value / 100 with two decimals and the locale's decimal separator ("0.00").
QString HundredthsText(int32_t value);
