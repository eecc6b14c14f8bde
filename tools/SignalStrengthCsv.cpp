/*
 * Writes a run's table as CSV through WholeFileWriter: a quoted header, then one row per waterfall
 * line with its Excel date and a level per written column. Rows are built and written one at a
 * time, and the first failure stops the loop before Commit.
 */
#include "tools/SignalStrengthCsv.h"

#include "app/App.h"
#include "mainwindow/SingleFrequencyCsv.h"
#include "tools/FrequencyListFile.h"

namespace {

QString HeaderLine(const SignalStrengthRun& run, const QString& separator)
{
    QString line = QStringLiteral("\"Timestamp\"");
    // Columns whose okToWrite is false are skipped in the header and in every row alike, so titles
    // and cells stay aligned.
    for (int64_t k = 0; k < run.numFreqs; ++k)
        if (run.okToWrite[size_t(k)])
            line += separator + u'"' + FrequencyListRowText(run.freqs[size_t(k)]) + u'"';
    return line;
}

QString Row(const SignalStrengthRun& run, const LineTimes& times, int64_t j, const QString& separator)
{
    std::optional<CalendarDate> date;
    // A line without a time leaves date empty, and DateToExcel receives it that way.
    if (const auto t = times.At(j))
        date = CalendarDate::FromUnix(*t);
    QString line = App::DateToExcel(date);
    for (int64_t k = 0; k < run.numFreqs; ++k)
        if (run.okToWrite[size_t(k)])
            line += separator + CsvLevelText(run.Cell(k, j));
    return line;
}

} // namespace

bool WriteSignalStrengthCsv(const QString& path, const SignalStrengthRun& run, const QString& separator,
                            QString* reason)
{
    // Row by row: the table's text is many times the size of its block.
    WholeFileWriter file(path);
    bool written = file.Open() && WriteTextRow(file, HeaderLine(run, separator));
    const LineTimes times = run.Times();
    for (int64_t j = 0; written && j < run.nLines; ++j)
        written = WriteTextRow(file, Row(run, times, j, separator));
    written = written && file.Commit();
    // reason is filled whether the write succeeded or not.
    if (reason)
        *reason = file.Error();
    return written;
}
