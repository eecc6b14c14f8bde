/*
 * Writes the single-frequency CSV one row per shown line: the line's time as the app's Excel date
 * text, the separator, then the next peak from one LinePeakScan. The rows go through a
 * WholeFileWriter that is committed only after every write succeeded.
 */
#include "mainwindow/SingleFrequencyCsv.h"

#include "app/App.h"
#include "platform/LineEnd.h"
#include "platform/WholeFileWriter.h"

#include <QLocale>

QString CsvLevelText(double level)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(level, 'g', QLocale::FloatingPointShortest);
}

bool WriteSingleFrequencyCsv(const QString& path, const WaterfallLevels& levels, const LineTimes& times,
                             const BinWindow& window, const QString& separator, QString* reason)
{
    WholeFileWriter file(path);
    bool written = file.Open();
    LinePeakScan peaks(levels, window);
    // The loop stops at the first failed write, and Commit is then skipped.
    for (int64_t line = 0; written && line < levels.Lines(); ++line) {
        std::optional<CalendarDate> date;
        if (const auto t = times.At(line))
            date = CalendarDate::FromUnix(*t);
        written = file.Write((App::DateToExcel(date) + separator + CsvLevelText(peaks.Next()) + kLineEnd).toUtf8());
    }
    written = written && file.Commit();
    if (reason)
        *reason = file.Error();
    return written;
}
