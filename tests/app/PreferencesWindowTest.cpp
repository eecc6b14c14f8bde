// The Preferences window: what its fields show and store, one window at a time, the colour
// picker, and values reaching the preferences file at quit.
#include "app/App.h"
#include "app/MainMenuBar.h"
#include "app/WindowPreferences.h"
#include "tests/support/AppTestEnvironment.h"
#include "tests/support/LocaleScope.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <gtest/gtest.h>

namespace {

App& TheApp() { return *App::Instance(); }

// Runs the menu's EditPreferences handler with argument 0, records a failure if the handler
// reports it unhandled, and returns whatever WindowPreferences::Existing() then gives, which may
// be null.
WindowPreferences* OpenPreferences()
{
    EXPECT_TRUE(MainMenuBar::Shared().ApplicationHandlers().Handle(QStringLiteral("EditPreferences"), 0));
    return WindowPreferences::Existing();
}

} // namespace

// Each UTC case starts from a stored 9 and each bandwidth case from 40, so a stored 0 proves the
// typed text decided it: text that does not parse stores 0 rather than keeping the old value. From
// the tables, 5.9 and -3.5 are cut toward zero to 5 and -3, 99999999999 stops at 2147483647, and
// 150 is held to 100 and -5 to 0.
TEST(PreferencesFields, WhatIsShownAndWhatIsStored)
{
    // The UK English locale makes the full stop the decimal mark that the parsing below expects.
    LocaleScope english(QLocale::English, QLocale::UnitedKingdom);
    struct Case {
        const char* name;
        QString typed;      // into the field under test
        double stored;      // UTC offset or bandwidth as stored
    };
    const Case utc[] = {
        {"5.9", "5.9", 5}, {"-3.5", "-3.5", -3}, {"empty", "", 0}, {"blanks", "  7 ", 7},
        {"word", "east", 0}, {"exponent", "1e3", 1}, {"inf", "inf", 0},
        {"beyond Int32", "99999999999", 2147483647}, {"below Int32", "-99999999999", -2147483648.0},
    };
    for (const Case& c : utc) {
        StoredSettings s;
        s.prefsUtcOffset = 9;
        PreferencesFields f = PreferencesFields::Shown(s);
        f.utcOffset = c.typed;
        f.StoreInto(s);
        EXPECT_EQ(s.prefsUtcOffset, int64_t(c.stored)) << c.name;
    }
    const Case bandwidth[] = {
        {"150", "150", 100}, {"-5", "-5", 0}, {"empty", "", 0}, {"0.5", "0.5", 0.5},
        {"nan", "nan", 0}, {"huge", QString(400, u'9'), 0},
    };
    for (const Case& c : bandwidth) {
        StoredSettings s;
        s.prefsBandwidthPercent = 40;
        PreferencesFields f = PreferencesFields::Shown(s);
        f.bandwidthPercent = c.typed;
        f.StoreInto(s);
        EXPECT_EQ(s.prefsBandwidthPercent, c.stored) << c.name;
    }

    // Separators: the first whole character; an empty field keeps the old one.
    const struct {
        QString typed, stored;
    } separators[] = {
        {";,", ";"}, {"", ","}, {QString::fromUtf8("\xF0\x9F\x98\x80x"), QString::fromUtf8("\xF0\x9F\x98\x80")},
        {QString::fromUtf8("e\xCC\x81z"), QString::fromUtf8("e\xCC\x81")},
    };
    // Both separator fields get the same text, so one table checks both; an empty field falls back
    // to its own old value, comma for the group and full stop for the decimal.
    for (const auto& c : separators) {
        StoredSettings s;
        s.prefsSeparatorGroup = ",";
        s.prefsSeparatorDecimal = ".";
        PreferencesFields f = PreferencesFields::Shown(s);
        f.separatorGroup = c.typed;
        f.separatorDecimal = c.typed;
        f.StoreInto(s);
        EXPECT_EQ(s.prefsSeparatorGroup, c.typed.isEmpty() ? QString(",") : c.stored) << c.typed.toStdString();
        EXPECT_EQ(s.prefsSeparatorDecimal, c.typed.isEmpty() ? QString(".") : c.stored);
    }

    // Shown: UTC offset 0 as the digit, bandwidth 0 or below empty, a fraction in full.
    StoredSettings s;
    // A default StoredSettings shows its UTC offset as "0"; PercentText gives empty text for 0 and
    // -3 and writes fractions in plain decimals, 16 significant digits for one third and no
    // exponent for 0.0001.
    EXPECT_EQ(PreferencesFields::Shown(s).utcOffset, "0");
    for (double p : {0.0, -3.0})
        EXPECT_EQ(PreferencesFields::PercentText(p), "") << p;
    EXPECT_EQ(PreferencesFields::PercentText(12.5), "12.5");
    EXPECT_EQ(PreferencesFields::PercentText(1.0 / 3), "0.3333333333333333");
    EXPECT_EQ(PreferencesFields::PercentText(0.0001), "0.0001");
}

// Under German rules the comma is the decimal mark both ways: 62.5 is shown as "62,5" and stored
// back unchanged, and "-4,9" reads as -4.9 and is cut toward zero to -4.
TEST(PreferencesFields, UsersDecimalMarkBothWays)
{
    LocaleScope german(QLocale::German, QLocale::Germany);
    StoredSettings s;
    s.prefsBandwidthPercent = 62.5;
    PreferencesFields f = PreferencesFields::Shown(s);
    EXPECT_EQ(f.bandwidthPercent, "62,5");
    f.utcOffset = "-4,9";
    f.StoreInto(s);
    EXPECT_EQ(s.prefsBandwidthPercent, 62.5);
    EXPECT_EQ(s.prefsUtcOffset, -4);
}

// Showing stored settings and storing them straight back changes only what the rules change; 1/3
// survives because PercentText writes enough digits to read back as the same double.
TEST(PreferencesFields, OpeningAndClosingUntouchedChangesNothingButTheRules)
{
    StoredSettings s;
    s.prefsSeparatorGroup = ";";
    s.prefsSeparatorDecimal = "::";
    s.prefsDontWarnIqAlreadyProcessed = true;
    s.prefsCheckNewVersion = false;
    s.prefsUtcOffset = -7;
    s.prefsBandwidthPercent = 1.0 / 3;
    StoredSettings before = s;
    PreferencesFields::Shown(s).StoreInto(s);
    EXPECT_EQ(s.prefsSeparatorGroup, before.prefsSeparatorGroup);
    EXPECT_EQ(s.prefsSeparatorDecimal, ":"); // the first-character rule
    EXPECT_EQ(s.prefsDontWarnIqAlreadyProcessed, true);
    EXPECT_EQ(s.prefsCheckNewVersion, false);
    EXPECT_EQ(s.prefsUtcOffset, -7);
    EXPECT_EQ(s.prefsBandwidthPercent, before.prefsBandwidthPercent);

    s.prefsBandwidthPercent = -2; // below 0 from any source: shown empty, stored as 0
    PreferencesFields::Shown(s).StoreInto(s);
    EXPECT_EQ(s.prefsBandwidthPercent, 0);
}

// A second EditPreferences returns the same window without refreshing its fields, so typed text
// survives; the typed UTC offset reaches App only when the window closes.
TEST(WindowPreferences, ControlsAsPlacedAndOneWindowWithTypingIntact)
{
    App& app = TheApp();
    app.prefsUtcOffset = 3;
    WindowPreferences* window = OpenPreferences();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), "Preferences");
    EXPECT_EQ(window->size(), QSize(600, 178));
    // Equal minimum and maximum sizes keep the window at 600 by 178.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_TRUE(window->Label1()->isHidden());
    EXPECT_TRUE(window->TextFieldSeparatorDecimal()->isHidden());
    EXPECT_EQ(window->TextFieldSeparatorGroup()->geometry(), QRect(175, 20, 50, 22));
    EXPECT_EQ(window->CanvasTimestampColor()->geometry(), QRect(450, 20, 50, 22));
    EXPECT_EQ(window->CheckBoxDontWarn()->text(), "Don't warn if I/Q files already processed");
    EXPECT_EQ(window->CheckBoxNewVersion()->geometry(), QRect(311, 86, 202, 20));
    EXPECT_EQ(window->Label16()->text(), "% of sample rate (blank=default)");
    EXPECT_EQ(window->TextFieldUtcOffset()->text(), "3");

    window->TextFieldUtcOffset()->setText("-11");
    EXPECT_EQ(OpenPreferences(), window);
    EXPECT_EQ(window->TextFieldUtcOffset()->text(), "-11");
    EXPECT_EQ(app.prefsUtcOffset, 3); // stored only at close
    window->close();
    // Processes pending deferred deletions so that the closed window is destroyed before
    // Existing() is asked for it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(app.prefsUtcOffset, -11);
    EXPECT_EQ(WindowPreferences::Existing(), nullptr);
}

// ChooseColor() gives an assignable function that a canvas click calls with the current colour;
// the stub records that colour and returns answer, where a value means a pick and an empty
// optional a cancel.
TEST(WindowPreferences, ColourConfirmedAtOnceOrCancelled)
{
    App& app = TheApp();
    app.prefsTimestampColor = QColor(255, 255, 255);
    WindowPreferences* window = OpenPreferences();
    ASSERT_TRUE(window);
    std::optional<QColor> answer = QColor(255, 0, 0);
    QColor offered;
    WindowPreferences::ChooseColor() = [&](const QColor& start) {
        offered = start;
        return answer;
    };
    QTest::mouseClick(window->CanvasTimestampColor(), Qt::LeftButton);
    EXPECT_EQ(offered, QColor(255, 255, 255));
    EXPECT_EQ(app.prefsTimestampColor, QColor(255, 0, 0)); // before the window closes
    QImage swatch(window->CanvasTimestampColor()->size(), QImage::Format_RGB32);
    window->CanvasTimestampColor()->render(&swatch);
    // Point (25, 11) lies in the middle of the 50 by 22 canvas, so the rendered swatch shows the
    // picked red.
    EXPECT_EQ(swatch.pixelColor(25, 11), QColor(255, 0, 0));

    // A cancelled pick leaves the stored red in place, both at once and after the window closes.
    answer.reset();
    QTest::mouseClick(window->CanvasTimestampColor(), Qt::LeftButton);
    EXPECT_EQ(app.prefsTimestampColor, QColor(255, 0, 0));
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(app.prefsTimestampColor, QColor(255, 0, 0));
}

// Event_CancelClose saves what the still-open window holds and closes it; the App fields are then
// overwritten, so only ReadPrefs reading the file can bring back ";", 80 and the ticked box.
TEST(WindowPreferences, AnOpenWindowsValuesReachTheFileAtQuit)
{
    App& app = TheApp();
    app.prefsSeparatorGroup = ",";
    app.prefsBandwidthPercent = 0;
    WindowPreferences* window = OpenPreferences();
    ASSERT_TRUE(window);
    window->TextFieldSeparatorGroup()->setText(";");
    window->TextFieldBandwidthPercent()->setText("80");
    window->CheckBoxDontWarn()->setChecked(true);
    app.Event_CancelClose();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(WindowPreferences::Existing(), nullptr);

    app.prefsSeparatorGroup = "x";
    app.prefsBandwidthPercent = 1;
    app.prefsDontWarnIqAlreadyProcessed = false;
    app.ReadPrefs();
    EXPECT_EQ(app.prefsSeparatorGroup, ";");
    EXPECT_EQ(app.prefsBandwidthPercent, 80);
    EXPECT_TRUE(app.prefsDontWarnIqAlreadyProcessed);
}
