// The frequency scales beside and on the waterfall: tick i of 10 across a channel's span.
#pragma once

#include <QChar>
#include <QLocale>
#include <QString>

// Tick i (0 to 10) in kHz: from the low edge up, or, highFirst, from the high edge down.
double AxisTickKHz(double centreHz, double widthHz, int i, bool highFirst);

// "####.000" with the locale's decimal mark: 531.1 kHz gives "531.100", 0.025 gives ".025".
QString AxisLabel(double kHz, QChar decimalMark = QLocale().decimalPoint().front());
