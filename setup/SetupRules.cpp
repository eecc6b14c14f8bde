/*
 * Holds the setup dialog's arithmetic and text rules apart from any window, so each can be called
 * with plain values. A chosen batch goes through ReadListedBatch, which opens each path once and
 * sorts by start, then NewToTheList, which drops unread and already-listed files into leftOut,
 * then LeftOutMessage, which turns those into one message. The size estimate chains
 * SpeedupForPosition and FftLengthForText into EstimatedBytes and then SizeNoteFor. Apart from the
 * static FFT table nothing is kept between calls; the time and number texts read the current
 * QLocale.
 */
#include "setup/SetupRules.h"

#include "app/CustomChannelsWindow.h"
#include "mainwindow/TimeMarks.h"
#include "platform/CalendarDate.h"
#include "platform/FileIdentity.h"
#include "platform/LineEnd.h"
#include "platform/Numbers.h"
#include "platform/UserMessage.h"
#include "recording/RecordingFileClass.h"

#include <QDir>
#include <QLocale>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <thread>
#include <unordered_set>

int64_t FftLengthForText(const QString& text)
{
    static const std::pair<const char*, int64_t> lengths[] = {
        {"64K", 65536},     {"128K", 131072},   {"256K", 262144},   {"512K", 524288},     {"1M", 1048576},
        {"2M", 2097152},    {"4M", 4194304},    {"8M", 8388608},    {"16M", 16777216},    {"32M", 33554432},
    };
    for (const auto& [name, length] : lengths) {
        if (text == QLatin1String(name))
            return length;
    }
    // Any text not in the table, an empty one included, falls back to the 64K length.
    return 65536;
}

Speedup SpeedupForPosition(int64_t position)
{
    // Example: position 3 gives multiplier 8 and divisor 1; position 8 gives multiplier 1 and
    // divisor 4. Negative positions and those past 9 give 1 and 1, no speed-up.
    if (position >= 0 && position <= 6)
        return {int64_t(1) << position, 1};
    if (position >= 7 && position <= 9)
        return {1, int64_t(1) << (position - 6)};
    return {};
}

int64_t GridChannelCount(bool tenKHz, bool nineKHz, double fMinKHz, double fMaxKHz)
{
    int64_t count = 0;
    // Example: fMin 530 and fMax 600 on the 10 kHz grid count 530, 540 up to 600, that is 8. The
    // loops stop below 1801, so 1800 tops both grids, and a band wholly outside 530 to 1800 counts
    // 0.
    const auto countGrid = [&](int first, int step) {
        for (int f = first; f < 1801; f += step) {
            if (fMinKHz <= f && f <= fMaxKHz)
                ++count;
            std::this_thread::yield();
        }
    };
    if (tenKHz)
        countGrid(530, 10);
    if (nineKHz)
        countGrid(531, 9);
    return count;
}

double EstimatedBytes(double rate, double seconds, const Speedup& speedup, int64_t fftLength, int64_t width,
                      int64_t channels)
{
    // A length or divisor under 1 would divide by zero or flip the sign; 0 makes SizeNoteFor give
    // the not-possible note.
    if (fftLength < 1 || speedup.divisor < 1)
        return 0;
    // Example: rate 48000, 60 seconds, no speed-up and a 65536 FFT give 2,880,000 / 65536, about
    // 43.95 lines; with width 1024 and one channel that is about 90,000 bytes, 94,142 after the
    // division by 0.956.
    const double lines = rate * seconds * double(speedup.multiplier) / double(fftLength) / double(speedup.divisor);
    return double(width) * double(channels) * lines * 2 / 0.956;
}

SizeNote SizeNoteFor(double bytes, bool largerThan2GB)
{
    // A width or rate far out of range can make it infinite: no estimate rather than a
    // clamped figure.
    if (!(bytes > 0) || !std::isfinite(bytes))
        return {kNotPossibleNote, false, false};
    // Whole mebibytes, rounded: 2,097,152,000 bytes gives 2000, which is over 1999 and so turns
    // the note red.
    const int64_t mb = ToInt64(std::round(bytes / 1024 / 1024));
    SizeNote note;
    note.estimated = true;
    note.text = QStringLiteral("Estimated file size: ") + QString::number(mb)
                + QStringLiteral(" MB. The actual processed file must be under 2000 MB or you will not be able to "
                                 "load/view it.");
    if (largerThan2GB)
        note.text += QStringLiteral(" Some data files are larger than 2GB.");
    // Red from 2000 MB on, or whenever any chosen file is over the large-file size, however small
    // the estimate.
    note.red = mb > 1999 || largerThan2GB;
    return note;
}

int64_t SaturatingAdd(int64_t a, int64_t b)
{
    int64_t sum = 0;
    // An overflowing sum has both operands of one sign, so b's sign picks the end: the maximum
    // past the top, the minimum past the bottom.
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return sum;
}

QString RecordingTimeText(int64_t unixSeconds)
{
    // Far enough out for any year 1 to 9999, near enough that adding the 1904 offset is safe.
    constexpr int64_t kLimit = int64_t(1) << 40;
    // Example: INT64_MAX, as a saturated end time, is shown as the date 2^40 seconds after 1970.
    const CalendarDate date = CalendarDate::FromUnix(std::clamp(unixSeconds, -kLimit, kLimit));
    // The date in the locale's short format, the time from ClockText, then three blanks of padding
    // after the column text.
    return QLocale().toString(DayOf(date), QLocale::ShortFormat) + u' ' + ClockText(date) + QStringLiteral("   ");
}

std::optional<double> RecordingRate(uint64_t dataLen, int64_t bitsPerSample, int64_t numIqChannels,
                                    int64_t numberSeconds)
{
    const double rate = double(dataLen) / ((double(bitsPerSample) * 0.125 * double(numIqChannels)) * 2)
                        / double(numberSeconds);
    // Zero seconds give infinity, a zero length gives 0, zero width or channels give infinity or
    // NaN; each is reported as no rate.
    if (!std::isfinite(rate) || !(rate > 0))
        return std::nullopt;
    return rate;
}

QString SuggestedOutputName(bool autoSet, const QString& firstRecordingName)
{
    if (autoSet && !firstRecordingName.isEmpty()) {
        // Example: "rec.2024.wav" splits into three parts and gives "rec.fft"; a name with no "."
        // gives "Untitled.fft".
        const QStringList parts = firstRecordingName.split(u'.');
        if (parts.size() >= 2)
            return parts.first() + QStringLiteral(".fft");
    }
    return QStringLiteral("Untitled.fft");
}

QString NumberText(double v)
{
    if (!std::isfinite(v))
        return QString::number(v);
    // Fifteen significant digits hide the binary noise of sums such as 1000.123 - 250.
    return QString::number(v, 'g', 15);
}

QString FreqRangeText(double centreHz, int64_t bandwidthHz, int64_t bitsPerSample)
{
    // Example: centre 1,000,000 Hz and bandwidth 200,000 Hz with 16-bit samples give "Freq Range:
    // 900 - 1100 kHz 16 bits".
    const double centre = centreHz / 1000;
    const double half = (double(bandwidthHz) * 0.5) / 1000;
    return QStringLiteral("Freq Range: ") + NumberText(centre - half) + QStringLiteral(" - ") + NumberText(centre + half)
           + QStringLiteral(" kHz ") + QString::number(bitsPerSample) + QStringLiteral(" bits");
}

int64_t ListedSeconds(const RecordingFileClass& rec)
{
    // Needs both an open stream and a positive byte rate; otherwise the reader's own seconds field
    // is used.
    if (rec.ReadStream && rec.avg_bytes_per_sec > 0)
        return ToInt64(double(rec.ReadStream->Length()) / double(rec.avg_bytes_per_sec));
    return rec.numberSeconds;
}

std::vector<ListedRecording> ReadListedBatch(const QStringList& paths, const RecordingSettings& settings,
                                             ReaderMessages readerMessages)
{
    // With Hold, one MessageCapture lives for the whole batch, and Take after each open moves out
    // that file's messages, so each record carries only its own.
    std::optional<MessageCapture> held;
    if (readerMessages == ReaderMessages::Hold)
        held.emplace();
    // One record serves every path and its fields carry over from one open to the next.
    RecordingFileClass rec;
    rec.settings = settings;
    std::vector<ListedRecording> batch;
    for (const QString& path : paths) {
        rec.OpenFile(path);
        // Start times above INT64_MAX are pinned to it before the signed cast.
        const auto start = int64_t(std::min<uint64_t>(rec.startTimestamp, uint64_t(INT64_MAX)));
        batch.push_back({FileReference(path), start, ListedSeconds(rec), !rec.readerName.isEmpty(),
                         held ? held->Take() : QStringList()});
        std::this_thread::yield();
    }
    // stable_sort keeps the chosen order for equal starts.
    std::stable_sort(batch.begin(), batch.end(),
                     [](const ListedRecording& a, const ListedRecording& b) { return a.start < b.start; });
    return batch;
}

namespace {

QString UnreadReason(const ListedRecording& e)
{
    return e.messages.isEmpty() ? QStringLiteral("not a recording this program can read")
                                : e.messages.join(QStringLiteral("; "));
}

} // namespace

std::vector<ListedRecording> NewToTheList(std::vector<ListedRecording> batch, const std::vector<FileReference>& listed,
                                          bool leaveOutUnread, std::vector<LeftOutFile>& leftOut)
{
    // Keys of the files already listed; each taken file's key is added as the loop goes, so a file
    // chosen twice in one batch is left out the second time.
    QSet<QString> keys;
    for (const FileReference& file : listed)
        keys.insert(FileKey(file.NativePath()));
    std::vector<ListedRecording> taken;
    for (ListedRecording& e : batch) {
        // The unread check comes first, so an unread file is reported with its reader's reason,
        // never as already listed.
        if (leaveOutUnread && !e.read) {
            leftOut.push_back({e.file.Name(), UnreadReason(e)});
            continue;
        }
        const QString key = FileKey(e.file.NativePath());
        if (keys.contains(key)) {
            leftOut.push_back({e.file.Name(), QStringLiteral("already listed")});
            continue;
        }
        keys.insert(key);
        // batch is taken by value, so moving its records out leaves the caller's vector untouched.
        taken.push_back(std::move(e));
    }
    return taken;
}

QString LeftOutMessage(const std::vector<LeftOutFile>& leftOut)
{
    // Example: one duplicate gives "This file was not added to the list:" then a line "x.wav:
    // already listed".
    QString text = leftOut.size() == 1 ? QStringLiteral("This file was not added to the list:")
                                       : QStringLiteral("These files were not added to the list:");
    for (const LeftOutFile& file : leftOut)
        text += u'\n' + file.name + QStringLiteral(": ") + file.reason;
    return text;
}

// Example: "40" becomes 32 and "-5" becomes 0.
int64_t DataOffsetFromText(const QString& text) { return std::clamp<int64_t>(ToInt64(LeadingNumber(text)), 0, 32); }

CustomChannels ParseCustomChannels(const QString& text)
{
    CustomChannels out;
    // storedText keeps the user's text with non-ASCII mapped to line ends; parsing works on a
    // copy.
    out.storedText = ReplaceNonAsciiByLineEnds(text);
    QString separated = out.storedText;
    separated.replace(u',', u' ');
    // Example: "1000, 1000 2000" becomes "1000  1000 2000", whose pieces "1000", "", "1000",
    // "2000" give freqs 1000, 0, 2000 and message "Frequencies: 1000 0 2000 ".
    separated.replace(kLineEnd, QStringLiteral(" "));
    // Every blank separates: two in a row give an empty piece, which reads as 0.
    // A set keeps the duplicate check cheap on a long pasted list; the list keeps the order.
    std::unordered_set<double> seen;
    for (const QString& piece : separated.split(u' ')) {
        const double value = LocaleNumber(piece);
        if (seen.insert(value).second) {
            out.freqs.push_back(value);
            out.message += NumberText(value) + u' ';
        }
        std::this_thread::yield();
    }
    out.message.prepend(QStringLiteral("Frequencies: "));
    return out;
}

QString LocaleNumberText(double v)
{
    // NaN, infinities and 0 all show as "0".
    if (!std::isfinite(v) || v == 0)
        return QStringLiteral("0");
    // Twelve fixed decimals, then trailing zeros and a bare point are cut: 1.5 gives
    // "1.500000000000", then "1.5", and 2 gives "2".
    QString text = QString::number(v, 'f', 12);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    const QString mark = QLocale().decimalPoint();
    // The fixed form's "." is swapped for the locale's mark, giving "1,5" where the mark is a
    // comma.
    return mark.isEmpty() ? text : text.replace(u'.', mark);
}
