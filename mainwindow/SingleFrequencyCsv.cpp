#include "mainwindow/SingleFrequencyCsv.h"

#include "app/App.h"
#include "platform/LineEnd.h"

#include <QFile>
#include <QLocale>

QString CsvLevelText(double level)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(level, 'g', QLocale::FloatingPointShortest);
}

bool WriteSingleFrequencyCsv(const QString& path, const WaterfallLevels& levels, const LineTimes& times,
                             const BinWindow& window, const QString& separator)
{
    if (QFile::exists(path))
        QFile::remove(path);
    if (QFile::exists(path))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    LinePeakScan peaks(levels, window);
    for (int64_t line = 0; line < levels.Lines(); ++line) {
        std::optional<CalendarDate> date;
        if (const auto t = times.At(line))
            date = CalendarDate::FromUnix(*t);
        const QByteArray row =
            (App::DateToExcel(date) + separator + CsvLevelText(peaks.Next()) + kLineEnd).toUtf8();
        if (file.write(row) != row.size())
            return false;
    }
    if (!file.flush())
        return false;
    file.close();
    return file.error() == QFileDevice::NoError;
}
