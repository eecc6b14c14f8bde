#include "tools/SignalStrengthCsv.h"

#include "app/App.h"
#include "mainwindow/SingleFrequencyCsv.h"
#include "tools/FrequencyListFile.h"

namespace {

QString HeaderLine(const SignalStrengthRun& run, const QString& separator)
{
    QString line = QStringLiteral("\"Timestamp\"");
    for (int64_t k = 0; k < run.numFreqs; ++k)
        if (run.okToWrite[size_t(k)])
            line += separator + u'"' + FrequencyListRowText(run.freqs[size_t(k)]) + u'"';
    return line;
}

QString Row(const SignalStrengthRun& run, const LineTimes& times, int64_t j, const QString& separator)
{
    std::optional<CalendarDate> date;
    if (const auto t = times.At(j))
        date = CalendarDate::FromUnix(*t);
    QString line = App::DateToExcel(date);
    for (int64_t k = 0; k < run.numFreqs; ++k)
        if (run.okToWrite[size_t(k)])
            line += separator + CsvLevelText(run.Cell(k, j));
    return line;
}

} // namespace

bool WriteSignalStrengthCsv(const QString& path, const SignalStrengthRun& run, const QString& separator)
{
    QStringList rows{HeaderLine(run, separator)};
    const LineTimes times = run.Times();
    for (int64_t j = 0; j < run.nLines; ++j)
        rows << Row(run, times, j, separator);
    return WriteTextRows(path, rows);
}
