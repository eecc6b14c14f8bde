/*
 * Doubles each "[*]": "a[*]" becomes "a[*][*]", which Qt shows as "a[*]".
 */
#include "app/WindowTitle.h"

QString TitleShownAsIs(const QString& text)
{
    QString title = text;
    return title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}
