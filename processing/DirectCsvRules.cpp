#include "processing/DirectCsvRules.h"

#include "platform/Numbers.h"
#include "processing/ClockCorrection.h"
#include "recording/ReaderHelpers.h"
#include "recording/RecordingFileClass.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>

std::optional<std::vector<double>> ReadFrequencyList(const QString& path, QString* tooLarge)
{
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Read to one byte past the limit, so a file that grows meanwhile is caught too.
    const QByteArray bytes = file.read(kMaxFrequencyListBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    if (bytes.size() > kMaxFrequencyListBytes) {
        if (tooLarge)
            *tooLarge = QStringLiteral("Could not read ") + QFileInfo(path).fileName()
                        + QStringLiteral(": it is larger than a frequency list may be (")
                        + QString::number(kMaxFrequencyListBytes / (1024 * 1024)) + QStringLiteral(" MB)");
        return std::nullopt;
    }
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar::ByteOrderMark))
        text.remove(0, 1);
    std::vector<double> freqs;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        freqs.push_back(LocaleNumber(text.sliced(start, end - start)));
        if (end + 1 < text.size() && text[end] == u'\r' && text[end + 1] == u'\n')
            ++end;
        start = end + 1;
    }
    return freqs;
}

DirectCsvPlan PlanDirectCsvRecording(RecordingFileClass& rec, double ppm, double autoRate,
                                     const std::vector<double>& freqsKHz, double freqWidth, int64_t fftSize)
{
    DirectCsvPlan plan;
    rec.CenterFreq = rec.CenterFreq / PpmFactor(ppm);
    rec.samples_per_sec = CorrectedSampleRate(rec.samples_per_sec, ppm, autoRate);
    plan.centreHz = rec.CenterFreq;
    plan.rate = rec.samples_per_sec;

    plan.upperLimit = (plan.centreHz + plan.rate / 2) - freqWidth;
    plan.lowerLimit = (plan.centreHz - plan.rate / 2) + freqWidth;
    for (const double kHz : freqsKHz) {
        const double f = kHz * 1000;
        plan.freqStart.push_back((f - plan.centreHz) - freqWidth / 2);
        plan.freqEnd.push_back((f - plan.centreHz) + freqWidth / 2);
        plan.okToWrite.push_back(plan.lowerLimit <= f && f <= plan.upperLimit);
    }

    plan.startTime = double(rec.startTimestamp);
    plan.timestampDelta = double(fftSize) / plan.rate;
    plan.bytesPerPair = BytesPerPair(rec.bits_per_sample);
    plan.pairsPerFrame = rec.numIqChannels == 2 ? 2 : 1;
    plan.readable = rec.ReadStream && rec.ReadStream->IsOpen() && !rec.readerName.isEmpty() && plan.bytesPerPair != 0
                    && std::isfinite(plan.rate) && plan.rate >= 1 && std::isfinite(plan.centreHz)
                    && std::isfinite(plan.timestampDelta);
    return plan;
}

QString DirectCsvHeader(const std::vector<double>& freqsKHz, const QString& separator, QChar decimalMark)
{
    const auto quoted = [](const QString& text) { return u'"' + text + u'"'; };
    QString line = quoted(QStringLiteral("UTC")) + separator + quoted(QStringLiteral("UNIX"));
    for (const double f : freqsKHz)
        line += separator + quoted(FormatNumber(f, QStringLiteral("####.0000"), decimalMark));
    return line;
}

QString UnixTimeText(double unixTime) { return FormatNumber(unixTime, QStringLiteral("############")); }
