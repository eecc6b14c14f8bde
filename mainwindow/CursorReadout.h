// The read-out under the pointer: frequency to a tenth of a hertz, the line's time and the
// level there.
#pragma once

#include "platform/CalendarDate.h"

#include <QChar>
#include <QLocale>
#include <QString>
#include <cstdint>
#include <optional>

// Offset from the channel's centre in Hz under a pointer at `column` pixels across a canvas
// `extent` pixels long in the frequency direction (rotated: measured down from the top, where
// the highest frequency is). 0 for an empty canvas.
double PointerOffsetHz(int64_t column, int64_t extent, double freqWidthHz, bool rotated);

// An offset rounded to the nearest 0.1 Hz, halves upward: whole Hz (floored) and tenths 0 to 9.
struct RoundedOffset {
    int64_t whole = 0;
    int64_t tenths = 0;
};
RoundedOffset RoundOffset(double offsetHz);

// The frequency in kHz that the rounded offset stands for.
double PointerFrequencyKHz(const RoundedOffset& offset, double channelKHz);

// The value of a line under the pointer: the picture stretches the line over the extent, and
// the rotated view shows the last value at the top. Held within the line.
int64_t PointerValueIndex(int64_t column, int64_t extent, int64_t displayWidth, bool rotated);

// "530.987.7": kHz to the hertz ("#####.000") and the tenth.
QString ReadoutFrequencyText(const RoundedOffset& offset, double channelKHz,
                             QChar decimalMark = QLocale().decimalPoint().front());
// "hh:mm:ss", four blanks, the short date.
QString ReadoutTimeText(const CalendarDate& time, const QLocale& locale = QLocale());
// The level in whole dB and " dB"; "?" below -250 dB or where no value is loaded.
QString ReadoutLevelText(std::optional<int16_t> value);
// The three parts, four blanks apart.
QString ReadoutText(const QString& frequency, const QString& time, const QString& level);
