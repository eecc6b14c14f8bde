/*
 * Checks the number helpers. LeadingNumber reads a decimal number at the start of text, and the
 * To* conversions truncate doubles and clamp them into integer ranges. FormatNumber fills a digit
 * pattern, and LocaleNumber reads a number using the default locale's decimal mark.
 */
#include "platform/Numbers.h"

#include <QLocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

TEST(Numbers, LeadingNumber)
{
    // Only plain decimals with an optional sign are read. A leading blank, inf, nan or hex gives
    // 0, and an exponent stops the read, so "1e5" reads as 1.
    const struct { const char* text; double value; } cases[] = {
        {"1234.5kHz", 1234.5}, {"-7", -7}, {"+3.25x", 3.25}, {"12.", 12}, {".5", 0.5},
        {" 12", 0}, {"1e5", 1}, {"inf", 0}, {"nan", 0}, {"0x10", 0}, {"", 0}, {"-", 0}, {"abc", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LeadingNumber(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(Numbers, CheckedConversionClampsAndTruncates)
{
    // NaN becomes 0 and fractions are cut toward zero. Values beyond the range, 2^63 included,
    // stop at the limits.
    EXPECT_EQ(ToInt64(std::nan("")), 0);
    EXPECT_EQ(ToInt64(5.9), 5);
    EXPECT_EQ(ToInt64(-3.5), -3);
    EXPECT_EQ(ToInt64(1e300), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(ToInt64(-1e300), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(ToInt64(9223372036854775808.0), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(ToUInt64(-1), 0u);
    EXPECT_EQ(ToUInt32(1e12), std::numeric_limits<uint32_t>::max());
    EXPECT_EQ(ToInt32(std::numeric_limits<double>::infinity()), std::numeric_limits<int32_t>::max());
}

TEST(Numbers, Patterns)
{
    // A # drops leading zeros while a 0 pads them, and the mark replaces the decimal point. An
    // integer part wider than the pattern is written in full, so 123456.789 under 00000.000 keeps
    // all six digits.
    const struct { double v; const char* pattern; char mark; const char* text; } cases[] = {
        {0.25, "####.0000", '.', ".2500"},   {1000, "####.0000", '.', "1000.0000"},
        {531, "00000.000", ',', "00531,000"}, {1602.5, "00000.000", '.', "01602.500"},
        {7, "0000", '.', "0007"},            {5, "00", '.', "05"},
        {-2.5, "####.0000", '.', "-2.5000"}, {123456.789, "00000.000", '.', "123456.789"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatNumber(c.v, QString::fromUtf8(c.pattern), QChar(c.mark)), QString::fromUtf8(c.text)) << c.pattern;
}

TEST(Numbers, LocaleNumberUsesTheUsersDecimalMark)
{
    // The default locale is saved here and restored at the end, so later tests see the locale they
    // started with.
    const QLocale saved;
    // With German as the default, the comma is the decimal mark and "2.5" stops at the dot, giving
    // 2.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(LocaleNumber(QStringLiteral("0,5")), 0.5);
    EXPECT_EQ(LocaleNumber(QStringLiteral("2.5")), 2);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Unlike LeadingNumber, surrounding blanks are allowed, and under US English a comma is not a
    // decimal mark.
    const struct { const char* text; double value; } cases[] = {
        {"530.5", 530.5}, {" 1024 ", 1024}, {"0,5", 0}, {"", 0}, {"abc", 0}, {"-12.9x", -12.9},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LocaleNumber(QString::fromUtf8(c.text)), c.value) << c.text;
    // Too many digits for a double: no number rather than infinity.
    EXPECT_EQ(LocaleNumber(QString(400, u'9')), 0);
    QLocale::setDefault(saved);
}
