// What the Preferences window shows and stores, free of widgets: the texts and ticks of its
// controls, filled from the settings and read back into them.
#pragma once

#include "app/StoredSettings.h"

#include <QString>

struct PreferencesFields {
    QString separatorDecimal;
    QString separatorGroup;
    bool dontWarn = false;
    bool newVersion = false;
    QString utcOffset;
    QString bandwidthPercent;

    static PreferencesFields Shown(const StoredSettings& s);
    // Every field is stored on every close; an empty separator keeps the old one. Numbers
    // are read with the user's decimal mark; the colour is not a field (the picker stores it).
    void StoreInto(StoredSettings& s) const;

    // The first whole character (a surrogate pair or combining marks stay together).
    static QString FirstCharacter(const QString& text);
    // The hours held within the Int32 that the preferences file keeps.
    static int64_t UtcOffsetHours(const QString& text);
    // Empty for 0 or below; otherwise the number in full, with the user's decimal mark.
    static QString PercentText(double percent);
};
