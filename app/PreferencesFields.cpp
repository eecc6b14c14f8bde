/*
 * Copies settings into the Preferences window's field texts and ticks, and parses those texts
 * back. Separators are kept to one grapheme, the UTC offset goes through LocaleNumber and ToInt32,
 * and the bandwidth percent goes through LocaleNumber and ClampBandwidthPercent.
 */
#include "app/PreferencesFields.h"

#include "platform/Numbers.h"

#include <QLocale>
#include <QTextBoundaryFinder>

PreferencesFields PreferencesFields::Shown(const StoredSettings& s)
{
    PreferencesFields f;
    f.separatorDecimal = s.prefsSeparatorDecimal;
    f.separatorGroup = s.prefsSeparatorGroup;
    f.dontWarn = s.prefsDontWarnIqAlreadyProcessed;
    f.newVersion = s.prefsCheckNewVersion;
    f.utcOffset = QString::number(s.prefsUtcOffset);
    // A stored 0 shows as an empty field rather than "0", since PercentText returns nothing for 0
    // or below.
    f.bandwidthPercent = PercentText(s.prefsBandwidthPercent);
    return f;
}

void PreferencesFields::StoreInto(StoredSettings& s) const
{
    if (!separatorDecimal.isEmpty())
        s.prefsSeparatorDecimal = FirstCharacter(separatorDecimal);
    if (!separatorGroup.isEmpty())
        s.prefsSeparatorGroup = FirstCharacter(separatorGroup);
    s.prefsDontWarnIqAlreadyProcessed = dontWarn;
    s.prefsCheckNewVersion = newVersion;
    s.prefsUtcOffset = UtcOffsetHours(utcOffset);
    // The same clamp the reader applies, so a typed 250 is stored as 100.
    s.prefsBandwidthPercent = ClampBandwidthPercent(LocaleNumber(bandwidthPercent));
}

QString PreferencesFields::FirstCharacter(const QString& text)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    // For empty text toNextBoundary gives no boundary past 0, so the whole (empty) text is
    // returned. For "e" plus a combining acute, then "x", the boundary is 2 and the accented e
    // comes back whole.
    const qsizetype end = graphemes.toNextBoundary();
    return text.left(end > 0 ? end : text.size());
}

int64_t PreferencesFields::UtcOffsetHours(const QString& text) { return ToInt32(LocaleNumber(text)); }

QString PreferencesFields::PercentText(double percent)
{
    // Written as a negated comparison so that NaN also gives an empty field.
    if (!(percent > 0))
        return {};
    QLocale locale;
    // Without this an English locale would show 1234.5 as "1,234.5".
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // Fixed notation at the shortest exact length: no exponent, which the reading would refuse.
    return locale.toString(percent, 'f', QLocale::FloatingPointShortest);
}
