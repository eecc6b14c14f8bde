/*
 * Checks the channel-file name helpers. It covers formatting a kHz value as a zero-padded name
 * with three decimals and the current locale's decimal mark, finding a stored name whichever mark
 * it was written with, and reading the frequency and "_B" suffix back from a name. It also covers
 * classifying data-file names and channel captions. Each block sets its locale through
 * LocaleScope, so the same cases run under a point (English) and a comma (German). The lookup test
 * gives LookUpChannelFileName a lambda over a fixed set of names in place of a real folder.
 */
#include "mainwindow/ChannelFileNames.h"
#include "tests/support/LocaleScope.h"

#include <QLocale>
#include <QSet>
#include <gtest/gtest.h>

namespace {

TEST(ChannelFileNames, NamesInBothDecimalMarks)
{
    // Each frequency comes with its expected name under both marks. The case 999.0004 shows
    // rounding to three decimals, and 162400 shows that a sixth integer digit is kept rather than
    // cut to five.
    struct Case {
        double kHz;
        const char* point;
        const char* comma;
    } cases[] = {
        {531, "00531.000", "00531,000"},
        {150, "00150.000", "00150,000"},
        {1800, "01800.000", "01800,000"},
        {1000.5, "01000.500", "01000,500"},
        {999.0004, "00999.000", "00999,000"},
        {162400, "162400.000", "162400,000"},
    };
    {
        // Under English the mark is a point, and kSecondFileSuffix appears after the number as
        // "_B".
        LocaleScope english(QLocale::English, QLocale::UnitedStates);
        for (const auto& c : cases) {
            EXPECT_EQ(ChannelFileName(c.kHz), QString::fromLatin1(c.point));
            EXPECT_EQ(ChannelFileName(c.kHz, kSecondFileSuffix), QString::fromLatin1(c.point) + "_B");
        }
    }
    {
        LocaleScope german(QLocale::German, QLocale::Germany);
        for (const auto& c : cases)
            EXPECT_EQ(ChannelFileName(c.kHz), QString::fromLatin1(c.comma));
    }
}

// A channel written on a machine with one mark is found on a machine with the other,
// the "_B" twin is never taken for the plain channel, and the other way round.
TEST(ChannelFileNames, LookUpFindsEitherMark)
{
    struct Case {
        QLocale::Language language;
        QLocale::Territory territory;
    } locales[] = {{QLocale::English, QLocale::UnitedStates}, {QLocale::German, QLocale::Germany}};
    // Names as if already on disk: 1220 exists only with a comma, 162400 only with a point, 540
    // only as its "_B" twin, and there is no plain 540.
    const QSet<QString> written = {"01220,000", "01220,000_B", "162400.000", "00540.000_B"};
    auto exists = [&](const QString& name) { return written.contains(name); };

    // The same four lookups pass under both locales, so the result does not depend on the
    // machine's own mark.
    for (const auto& l : locales) {
        LocaleScope scope(l.language, l.territory);
        SCOPED_TRACE(QLocale().name().toStdString());
        EXPECT_EQ(LookUpChannelFileName(1220, "", exists), "01220,000");
        EXPECT_EQ(LookUpChannelFileName(1220, "_B", exists), "01220,000_B");
        EXPECT_EQ(LookUpChannelFileName(162400, "", exists), "162400.000");
        EXPECT_EQ(LookUpChannelFileName(540, "_B", exists), "00540.000_B");
        // A missing channel is named by the second try, with the other mark, never its twin.
        const QString missing = LookUpChannelFileName(540, "", exists);
        // The plain 540 is missing, so the returned name must not be the existing "00540.000_B".
        // It must still be a nine-character plain name starting "00540", with either mark.
        EXPECT_FALSE(written.contains(missing));
        EXPECT_TRUE(missing.startsWith("00540") && missing.size() == 9) << missing.toStdString();
    }
}

// Reading back accepts either mark and a lower-case "_b". Names that are not numbers give 0 kHz
// and no suffix.
TEST(ChannelFileNames, NamesReadBack)
{
    struct Case {
        const char* name;
        double kHz;
        bool second;
    } cases[] = {
        {"00531.000", 531, false},
        {"00531,000", 531, false},
        {"01000,500_B", 1000.5, true},
        {"00540.000_b", 540, true},
        {"162400,000", 162400, false},
        {"NOTCHANNEL", 0, false},
        {"ab", 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(ChannelFrequencyFromName(c.name), c.kHz) << c.name;
        EXPECT_EQ(HasSecondFileSuffix(c.name), c.second) << c.name;
    }
    // Formatting the number read back gives the stored name, in either locale.
    for (double f : {531.0, 1000.5, 162400.0, 0.125}) {
        LocaleScope german(QLocale::German, QLocale::Germany);
        EXPECT_EQ(ChannelFileName(ChannelFrequencyFromName(ChannelFileName(f))), ChannelFileName(f));
    }
}

TEST(ChannelFileNames, DataFilesAndCaptions)
{
    // Any name ending in ".dat", in any letter case, counts as a data file; "DAT" alone and
    // channel names do not.
    for (const char* name : {"TIMESTAMP.DAT", "timestamp.dat", "IQFILES.DAT", "notes.Dat", "X.DAT"})
        EXPECT_TRUE(IsDataFileName(name)) << name;
    for (const char* name : {"00531.000", "DAT", "a", "00531.000_B"})
        EXPECT_FALSE(IsDataFileName(name)) << name;
    EXPECT_TRUE(IsTimestampFileName("timestamp.DAT"));
    EXPECT_FALSE(IsTimestampFileName("IQFILES.DAT"));

    // Captions are checked under German to show they keep a point ("1000.5 kHz") whatever the
    // locale. "Ch 2" marks the second file and is matched regardless of case.
    LocaleScope german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(ChannelCaption(540, false), "540 kHz");
    EXPECT_EQ(ChannelCaption(540, true), "540 kHz Ch 2");
    EXPECT_EQ(ChannelCaption(1000.5, false), "1000.5 kHz");
    EXPECT_EQ(FrequencyText(162400), "162400");
    EXPECT_TRUE(IsSecondFileCaption("540 kHz ch 2"));
    EXPECT_FALSE(IsSecondFileCaption("540 kHz"));
}

} // namespace
