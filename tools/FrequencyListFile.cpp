/*
 * Turns frequencies into list rows and rows into the list file. Rows are formatted in the
 * program's pattern, filtered to the tool's range and checked against the size ReadFrequencyList
 * accepts. They are then written through a WholeFileWriter that replaces the file only once Commit
 * is reached.
 */
#include "tools/FrequencyListFile.h"

#include "platform/LineEnd.h"
#include "platform/Numbers.h"
#include "processing/DirectCsvRules.h"

#include <algorithm>

QString FrequencyListRowText(double kHz)
{
    return FormatNumber(kHz, QStringLiteral("####.0000"), LocaleDecimalMark());
}

std::vector<double> FrequenciesInRange(const std::vector<double>& values)
{
    std::vector<double> kept;
    std::copy_if(values.begin(), values.end(), std::back_inserter(kept),
                 [](double kHz) { return kHz > 100 && kHz < 30000; });
    return kept;
}

namespace {

QByteArray RowBytes(const QString& row) { return (row + kLineEnd).toUtf8(); }

} // namespace

bool WriteTextRow(WholeFileWriter& file, const QString& row) { return file.Write(RowBytes(row)); }

QString FrequencyListSaveRefusal(const QStringList& rows)
{
    qint64 bytes = 0;
    // Counts the same bytes WriteTextRow writes, line ends included, so the check matches the size
    // of the saved file.
    for (const QString& row : rows)
        bytes += RowBytes(row).size();
    if (bytes <= kMaxFrequencyListBytes)
        return {};
    return QStringLiteral("Could not save the list: its %1 rows would make a file ").arg(rows.size())
           + FrequencyListLimitText();
}

bool WriteTextRows(const QString& path, const QStringList& rows, QString* reason)
{
    WholeFileWriter file(path);
    bool written = file.Open();
    for (qsizetype i = 0; written && i < rows.size(); ++i)
        written = WriteTextRow(file, rows[i]);
    // A failed open or failed row skips the rest of the writes and Commit.
    written = written && file.Commit();
    if (reason)
        *reason = file.Error();
    return written;
}

QStringList SortedFrequencyRows(const QStringList& rows)
{
    std::vector<double> values;
    values.reserve(size_t(rows.size()));
    // Rows are parsed and formatted again, so a typed row comes back in the program's pattern.
    for (const QString& row : rows)
        values.push_back(LocaleNumber(row));
    std::sort(values.begin(), values.end());
    QStringList sorted;
    for (double v : values)
        sorted << FrequencyListRowText(v);
    return sorted;
}
