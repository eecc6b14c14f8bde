// The default locale given for a scope; the one before comes back at its end.
#pragma once

#include <QLocale>

class LocaleScope {
public:
    explicit LocaleScope(const QLocale& locale) { QLocale::setDefault(locale); }
    LocaleScope(QLocale::Language language, QLocale::Territory territory) : LocaleScope(QLocale(language, territory)) {}
    ~LocaleScope() { QLocale::setDefault(saved_); }
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;

private:
    const QLocale saved_;
};
