/*
 * Builds and parses channel file names and captions. A file name holds the frequency in kHz as
 * five integer digits and three decimals with the user's decimal mark, then a suffix. The tests
 * that classify names all ignore case.
 */
#include "mainwindow/ChannelFileNames.h"

#include "platform/Numbers.h"

#include <QLocale>

QChar UserDecimalMark()
{
    const QString mark = QLocale().decimalPoint();
    // Any locale mark other than one starting with a comma gives a point.
    return mark.startsWith(u',') ? QChar(u',') : QChar(u'.');
}

QString FormatChannelFrequency(double kHz, QChar decimalMark)
{
    return FormatNumber(kHz, QStringLiteral("00000.000"), decimalMark);
}

QString ChannelFileName(double kHz, const QString& suffix)
{
    return FormatChannelFrequency(kHz) + suffix;
}

QString LookUpChannelFileName(double kHz, const QString& suffix,
                              const std::function<bool(const QString&)>& exists)
{
    const QString formatted = FormatChannelFrequency(kHz);
    // The name with the user's mark is tried first. If it does not exist, the name with the other
    // mark is returned without checking that it exists.
    if (exists(formatted + suffix))
        return formatted + suffix;
    // The mark stands before the three decimals whatever the number of integer digits.
    QString swapped = formatted;
    // E.g. "00531.100" has 9 characters, so the mark is at index 5.
    const qsizetype mark = swapped.size() - 4;
    if (mark >= 0 && (swapped[mark] == u'.' || swapped[mark] == u','))
        swapped[mark] = swapped[mark] == u'.' ? QChar(u',') : QChar(u'.');
    return swapped + suffix;
}

double ChannelFrequencyFromName(const QString& name)
{
    QString text = name;
    qsizetype digits = 0;
    // Only a comma right after the leading digits becomes a point, so the number can be read
    // whichever mark the name was saved with.
    while (digits < text.size() && text[digits].isDigit())
        ++digits;
    if (digits < text.size() && text[digits] == u',')
        text[digits] = u'.';
    return LeadingNumber(text);
}

bool HasSecondFileSuffix(const QString& name)
{
    return name.endsWith(kSecondFileSuffix, Qt::CaseInsensitive);
}

bool IsDataFileName(const QString& name)
{
    return name.endsWith(QStringLiteral(".DAT"), Qt::CaseInsensitive);
}

bool IsTimestampFileName(const QString& name)
{
    // This test matches the whole name, unlike the suffix tests.
    return name.compare(QStringLiteral("TIMESTAMP.DAT"), Qt::CaseInsensitive) == 0;
}

QString FrequencyText(double kHz)
{
    return FormatNumber(kHz, QStringLiteral("0.###"));
}

QString ChannelCaption(double kHz, bool secondFile)
{
    return FrequencyText(kHz) + (secondFile ? QStringLiteral(" kHz Ch 2") : QStringLiteral(" kHz"));
}

bool IsSecondFileCaption(const QString& caption)
{
    // Matches the captions ChannelCaption builds with secondFile set.
    return caption.endsWith(QStringLiteral("Ch 2"), Qt::CaseInsensitive);
}
