// Number helpers shared by every layer: the leading-number reader, the checked
// Double-to-integer conversion and the "####.0000" patterns.
#pragma once

#include <QString>
#include <cstdint>

// The number at the start of text: optional sign, digits, optional "." and digits.
// Nothing else counts (no blanks, exponent, inf, nan or hex); no number gives 0.
double LeadingNumber(const QString& text);
// The same with another decimal mark (the user's, for the locale-aware reading).
double LeadingNumber(const QString& text, QChar decimalMark);
// The locale-aware reading of a number the user typed: blanks around it ignored, then the
// leading number with the default locale's decimal mark; no number gives 0, never inf or NaN.
double LocaleNumber(const QString& text);
// The default locale's decimal mark ('.' when it has none).
QChar LocaleDecimalMark();

// Truncation toward zero; NaN gives 0 and out-of-range values are clamped.
int64_t ToInt64(double v);
int32_t ToInt32(double v);
uint64_t ToUInt64(double v);
uint32_t ToUInt32(double v);
// a + b, or UINT64_MAX where the sum would not fit.
uint64_t SaturatingAdd(uint64_t a, uint64_t b);

// Formats v after a pattern such as "####.0000", "00000.000" or "0000": '0' digits are
// always shown, '#' digits only when needed, no grouping; the fraction is rounded.
QString FormatNumber(double v, const QString& pattern, QChar decimalMark = u'.');
