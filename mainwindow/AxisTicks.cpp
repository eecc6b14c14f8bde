/*
 * Ticks step a tenth of the span from one edge and are converted from Hz to kHz. The labels format
 * them with up to four integer digits and three decimals.
 */
#include "mainwindow/AxisTicks.h"

#include "platform/Numbers.h"

double AxisTickKHz(double centreHz, double widthHz, int i, bool highFirst)
{
    if (highFirst)
        return (centreHz + widthHz / 2 - widthHz * i / 10) / 1000;
    return (centreHz - widthHz / 2 + widthHz * i / 10) / 1000;
}

QString AxisLabel(double kHz, QChar decimalMark) { return FormatNumber(kHz, QStringLiteral("####.000"), decimalMark); }
