#include "tools/FrequencyListFile.h"

#include "platform/FileReference.h"
#include "platform/LineEnd.h"
#include "platform/Numbers.h"

#include <QSaveFile>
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

bool WriteTextRows(const QString& path, const QStringList& rows)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (const QString& row : rows) {
        const QByteArray bytes = (row + kLineEnd).toUtf8();
        if (file.write(bytes) != bytes.size()) {
            file.cancelWriting();
            return false;
        }
    }
    return file.commit();
}

QStringList SortedFrequencyRows(const QStringList& rows)
{
    std::vector<double> values;
    values.reserve(size_t(rows.size()));
    for (const QString& row : rows)
        values.push_back(LocaleNumber(row));
    std::sort(values.begin(), values.end());
    QStringList sorted;
    for (double v : values)
        sorted << FrequencyListRowText(v);
    return sorted;
}

QString CouldNotWriteMessage(const QString& path)
{
    return QStringLiteral("Could not write ") + FileReference(path).Name()
           + QStringLiteral(", perhaps it is open in another application?");
}
