// Window titles that hold outside text, such as a file's name.
#pragma once

#include <QString>

// The title to set for this text so that the window shows it as it is: Qt takes "[*]" in a
// title for the modified mark and drops it, and shows it only when it is doubled.
QString TitleShownAsIs(const QString& text);
