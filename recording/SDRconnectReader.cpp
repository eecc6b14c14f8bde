// SDRconnect recordings: SDRconnect_IQ_yyyyMMdd_HHmmss_<frequency>..., the name's time in UTC.
// The header is either RIFF with a 28-byte "JUNK" chunk or RF64 with a "ds64" chunk of the
// same size; either way "fmt " stands at 48, "data" at 72 and the samples at 80.
#include "recording/RecordingFileClass.h"

#include "platform/Numbers.h"
#include "recording/NameFields.h"
#include "recording/ReaderHelpers.h"

namespace {
constexpr qsizetype kFieldCount = 5;
constexpr int64_t kDataStart = 80;

struct SDRconnectFormat {
    int64_t sampleRate = 0;
    int64_t bitsPerSample = 0;
};

bool HasLayout(const MemoryBlock& header, const char* riff, const char* waveAndFirstChunk)
{
    return HeaderIdIs(header, 0, riff) && HeaderIdIs(header, 8, waveAndFirstChunk) && HeaderIdIs(header, 48, "fmt ") &&
           HeaderIdIs(header, 72, "data");
}

// Sample rate and bits per sample of either layout, with data_len set; zeros for neither.
SDRconnectFormat ReadSDRconnectHeader(const MemoryBlock& header, RecordingFileClass& rec)
{
    SDRconnectFormat format;
    const bool small = HasLayout(header, "RIFF", "WAVEJUNK");
    const bool large = !small && HasLayout(header, "RF64", "WAVEds64");
    if (!small && !large)
        return format;
    format.sampleRate = header.UInt32Value(60);
    format.bitsPerSample = header.Int16Value(70);
    rec.data_len = small ? header.UInt32Value(76) : header.UInt64Value(28);
    return format;
}

}

void RecordingFileClass::OpenSDRconnectFile(const MemoryBlock& header, const QString& fileName, const QString&)
{
    const QStringList fields = SplitRecordingName(fileName);
    if (fields.size() != kFieldCount)
        return;
    const auto is = [](const QString& field, QStringView expected) {
        return field.compare(expected, Qt::CaseInsensitive) == 0;
    };
    if (!is(fields[0], u"SDRconnect") || !is(fields[1], u"IQ"))
        return;
    readerName = QStringLiteral("OpenSDRconnectFile");

    const SystemTime start = CompactNameTime(fields[2], fields[3]);
    const double frequency = LeadingNumber(fields[4]);

    const SDRconnectFormat format = ReadSDRconnectHeader(header, *this);
    filelength = RecordingStreamLength(*this);
    samples_per_sec = double(format.sampleRate);
    bits_per_sample = format.bitsPerSample;
    CenterFreq = frequency;
    Bandwidth = format.sampleRate;
    // A width processing cannot read gets no byte rate, rather than one left by an earlier file.
    avg_bytes_per_sec = BytesPerPair(bits_per_sample) * uint64_t(format.sampleRate);
    numberSeconds = WholeSeconds(double(data_len), double(avg_bytes_per_sec));
    // SDRconnect names its files in UTC.
    SetRecordingTimes(*this, start, 0);
    dataStartPositon = SeekToDataStart(*this, kDataStart);
}
