#include "tools/SignalStrengthCsv.h"

#include "app/App.h"
#include "mainwindow/SingleFrequencyCsv.h"
#include "platform/LineEnd.h"
#include "tools/FrequencyListFile.h"

#include <QSaveFile>

namespace {

QString HeaderLine(const SignalStrengthRun& run, const QString& separator)
{
    QString line = QStringLiteral("\"Timestamp\"");
    for (int64_t k = 0; k < run.numFreqs; ++k)
        if (run.okToWrite[size_t(k)])
            line += separator + u'"' + FrequencyListRowText(run.freqs[size_t(k)]) + u'"';
    return line + kLineEnd;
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
    return line + kLineEnd;
}

} // namespace

bool WriteSignalStrengthCsv(const QString& path, const SignalStrengthRun& run, const QString& separator)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const auto put = [&](const QString& text) {
        const QByteArray bytes = text.toUtf8();
        return file.write(bytes) == bytes.size();
    };
    bool ok = put(HeaderLine(run, separator));
    const LineTimes times = run.Times();
    for (int64_t j = 0; ok && j < run.nLines; ++j)
        ok = put(Row(run, times, j, separator));
    if (!ok) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
