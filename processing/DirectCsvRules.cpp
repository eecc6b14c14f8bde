/*
 * Reads the frequency list and plans each recording. ReadFrequencyList finds the encoding from any
 * byte-order mark and reads a bounded number of bytes. It then checks the decoded text's UTF-8
 * size and lets LineValues turn each line into a number. PlanDirectCsvRecording writes the
 * corrected centre and rate back into rec before deriving the band, edges and block timing from
 * them, so a second call on one recording divides its centre again.
 */
#include "processing/DirectCsvRules.h"

#include "platform/Numbers.h"
#include "processing/ClockCorrection.h"
#include "recording/ReaderHelpers.h"
#include "recording/RecordingFileClass.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <cmath>

namespace {

// Defaults to UTF-8 with no mark.
struct ListEncoding {
    QStringConverter::Encoding encoding = QStringConverter::Utf8;
    qsizetype markBytes = 0; // the byte-order mark's length, 0 without one
    qsizetype unitBytes = 1; // every character takes at least one unit
};

// Any encoding Qt finds from a mark other than those listed falls back to the default.
ListEncoding EncodingOf(const QByteArray& head)
{
    const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(head);
    if (!marked)
        return {};
    switch (*marked) {
    case QStringConverter::Utf8: return {QStringConverter::Utf8, 3, 1};
    case QStringConverter::Utf16LE:
    case QStringConverter::Utf16BE: return {*marked, 2, 2};
    case QStringConverter::Utf32LE:
    case QStringConverter::Utf32BE: return {*marked, 4, 4};
    default: return {};
    }
}

// "1\r\n\r\n2" gives three values, the middle one from the empty line; an empty text gives none,
// and a last line end adds none.
std::vector<double> LineValues(const QString& text)
{
    std::vector<double> freqs;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        freqs.push_back(LocaleNumber(text.sliced(start, end - start)));
        // A CR followed by LF is one line end, not two.
        if (end + 1 < text.size() && text[end] == u'\r' && text[end + 1] == u'\n')
            ++end;
        start = end + 1;
    }
    return freqs;
}

} // namespace

QString FrequencyListLimitText()
{
    return QStringLiteral("larger than a frequency list may be (%1 MB)").arg(kMaxFrequencyListBytes / (1024 * 1024));
}

std::optional<std::vector<double>> ReadFrequencyList(const QString& path, QString* tooLarge)
{
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // peek leaves the mark in the stream, so it is read below and sliced off afterwards.
    const ListEncoding form = EncodingOf(file.peek(4));
    // Read to one unit past the most a list may hold, so a file that grows meanwhile is
    // caught too; each unit gives at least one byte of UTF-8.
    const qint64 most = form.markBytes + form.unitBytes * (kMaxFrequencyListBytes + 1);
    // For UTF-16 with a mark, most is 2 + 2 × 1,048,577 = 2,097,156 bytes.
    const QByteArray bytes = file.read(most);
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    const QByteArrayView body = QByteArrayView(bytes).sliced(qMin(form.markBytes, bytes.size()));
    // Only the one mark is dropped: a second is a character of the first line.
    QStringDecoder decode(form.encoding, QStringConverter::Flag::ConvertInitialBom);
    const QString text = decode(body);
    // UTF-8 bytes are counted as read; other encodings are re-encoded to UTF-8 to be counted.
    const qint64 utf8Bytes = form.encoding == QStringConverter::Utf8 ? body.size() : text.toUtf8().size();
    // A read that fills all of most shows the file holds more than it may.
    if (bytes.size() == most || utf8Bytes > kMaxFrequencyListBytes) {
        if (tooLarge)
            *tooLarge = QStringLiteral("Could not read ") + QFileInfo(path).fileName() + QStringLiteral(": it is ")
                        + FrequencyListLimitText();
        return std::nullopt;
    }
    return LineValues(text);
}

DirectCsvPlan PlanDirectCsvRecording(RecordingFileClass& rec, double ppm, double autoRate,
                                     const std::vector<double>& freqsKHz, double freqWidth, int64_t fftSize)
{
    DirectCsvPlan plan;
    // At +10 ppm, 10,000,000 Hz becomes about 9,999,900 Hz, while the rate, when there is no
    // automatic one, grows by 1.00001.
    rec.CenterFreq = rec.CenterFreq / PpmFactor(ppm);
    rec.samples_per_sec = CorrectedSampleRate(rec.samples_per_sec, ppm, autoRate);
    plan.centreHz = rec.CenterFreq;
    plan.rate = rec.samples_per_sec;

    // At centre 10 MHz, rate 192,000 and width 1,000, the usable band is 9,905,000 to 10,095,000
    // Hz.
    plan.upperLimit = (plan.centreHz + plan.rate / 2) - freqWidth;
    plan.lowerLimit = (plan.centreHz - plan.rate / 2) + freqWidth;
    for (const double kHz : freqsKHz) {
        const double f = kHz * 1000;
        // 10,050 kHz there spans 49,500 to 50,500 Hz from the centre.
        plan.freqStart.push_back((f - plan.centreHz) - freqWidth / 2);
        plan.freqEnd.push_back((f - plan.centreHz) + freqWidth / 2);
        plan.okToWrite.push_back(plan.lowerLimit <= f && f <= plan.upperLimit);
    }

    plan.startTime = double(rec.startTimestamp);
    // 16,384 pairs at 192,000 per second gives about 0.0853 s per block.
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
