#include "platform/Numbers.h"

#include <QLocale>
#include <cmath>
#include <limits>

double LeadingNumber(const QString& text) { return LeadingNumber(text, u'.'); }

QChar LocaleDecimalMark()
{
    const QString mark = QLocale().decimalPoint();
    // decimalPoint() returns text; only its first character is used, and '.' when the locale gives
    // none.
    return mark.isEmpty() ? QChar(u'.') : mark.front();
}

double LocaleNumber(const QString& text) { return LeadingNumber(text.trimmed(), LocaleDecimalMark()); }

double LeadingNumber(const QString& text, QChar decimalMark)
{
    int i = 0;
    const int n = int(text.size());
    QString accepted;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        accepted += text[i++];
    bool digits = false;
    while (i < n && text[i] >= u'0' && text[i] <= u'9') {
        accepted += text[i++];
        digits = true;
    }
    if (i < n && text[i] == decimalMark) {
        QString frac;
        ++i;
        while (i < n && text[i] >= u'0' && text[i] <= u'9')
            frac += text[i++];
        if (!frac.isEmpty()) {
            accepted += u'.' + frac;
            digits = true;
        }
    }
    // Text with no digit, such as "-" or ".", gives 0; an exponent is never read, so "1e5" gives
    // 1.
    if (!digits)
        return 0.0;
    bool ok = false;
    const double v = accepted.toDouble(&ok);
    // A digit run too long for a double gives a failed or infinite conversion, both returned as 0.
    return ok && std::isfinite(v) ? v : 0.0;
}

template <typename I>
static I CheckedConvert(double v)
{
    if (std::isnan(v))
        return 0;
    // Truncates toward zero: 2.9 gives 2, -2.9 gives -2.
    v = std::trunc(v);
    // 2^digits is the first value past the range, and exact as a double.
    const double lo = double(std::numeric_limits<I>::min());
    const double hiExclusive = std::ldexp(1.0, std::numeric_limits<I>::digits);
    // For unsigned types lo is 0, so any negative value, including -0.5 after truncation, gives 0;
    // at the top, 3e9 to int32 is at least 2^31 and gives 2147483647.
    if (v <= lo)
        return std::numeric_limits<I>::min();
    if (v >= hiExclusive)
        return std::numeric_limits<I>::max();
    return I(v);
}

int64_t ToInt64(double v) { return CheckedConvert<int64_t>(v); }
int32_t ToInt32(double v) { return CheckedConvert<int32_t>(v); }
uint64_t ToUInt64(double v) { return CheckedConvert<uint64_t>(v); }
uint32_t ToUInt32(double v) { return CheckedConvert<uint32_t>(v); }

// Testing a > UINT64_MAX - b finds the overflow without computing the wrapped sum.
uint64_t SaturatingAdd(uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

QString FormatNumber(double v, const QString& pattern, QChar decimalMark)
{
    if (!std::isfinite(v))
        v = 0;
    const int dot = int(pattern.indexOf(u'.'));
    const QString intPat = dot < 0 ? pattern : pattern.left(dot);
    const QString fracPat = dot < 0 ? QString() : pattern.mid(dot + 1);
    const int fracMax = int(fracPat.size());
    // fracMin is how many fraction places always show: all of them when the fraction pattern has
    // only '0's, else those before its first '#'; "0.0##" gives fracMax 3 and fracMin 1.
    const int fracMin = int(fracPat.count(u'0')) == fracMax ? fracMax : int(fracPat.indexOf(u'#') < 0 ? fracMax : fracPat.indexOf(u'#'));
    // Only '0' characters in the integer pattern count, as the minimum integer digits; no other
    // pattern character is copied to the output.
    const int intMin = int(intPat.count(u'0'));

    // Rounding happens once, at fracMax places, and trailing zeros are then trimmed back to
    // fracMin: 2.5 with "0.0##" gives "2.500", then "2.5".
    QString body = QString::number(std::fabs(v), 'f', fracMax);
    QString intPart = body, fracPart;
    if (const int p = int(body.indexOf(u'.')); p >= 0) {
        intPart = body.left(p);
        fracPart = body.mid(p + 1);
    }
    while (fracPart.size() > fracMin && fracPart.endsWith(u'0'))
        fracPart.chop(1);
    // With no required integer digit a zero integer part is left out, so 0.5 with "#.##" gives
    // ".5".
    if (intPart == u"0" && intMin == 0)
        intPart.clear();
    while (intPart.size() < intMin)
        intPart.prepend(u'0');
    // The sign shows only when some printed digit is not zero, so -0.001 with "0.00" gives "0.00",
    // not "-0.00".
    const bool negative = v < 0 && (intPart.count(u'0') != intPart.size() || fracPart.count(u'0') != fracPart.size());
    QString out = negative ? QStringLiteral("-") : QString();
    out += intPart;
    if (!fracPart.isEmpty())
        out += decimalMark + fracPart;
    return out;
}
