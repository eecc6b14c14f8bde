// recording-probe [--utc-offset H] [--data-offset N] [--bandwidth-percent P] FILE...
// Opens each file as the program does and prints what it read as one JSON array. Exits 0 when
// every file was recognised without a message, 2 otherwise (the messages also go to stderr).
#include "platform/Exceptions.h"
#include "platform/Numbers.h"
#include "platform/UserMessage.h"
#include "recording/RecordingFileClass.h"

#include <QCoreApplication>
#include <QStringList>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

namespace {

std::string JsonString(const QString& s)
{
    std::string out = "\"";
    for (const char16_t c : s.toStdU16String()) {
        switch (c) {
        case u'"': out += "\\\""; break;
        case u'\\': out += "\\\\"; break;
        case u'\n': out += "\\n"; break;
        case u'\r': out += "\\r"; break;
        case u'\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c >= 0x7f) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", unsigned(c));
                out += buf;
            } else {
                out += char(c);
            }
        }
    }
    return out + "\"";
}

// NaN and infinity have no JSON spelling, so they print as null. to_chars writes the shortest text
// that reads back to the same double, and 64 bytes is ample for that.
std::string JsonNumber(double v)
{
    if (!std::isfinite(v))
        return "null";
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Integers of any width print through std::to_string, so the sign and the full value are kept.
template <typename I>
std::string JsonInt(I v) { return std::to_string(v); }

// One file's outcome: the path as given on the command line, the recording after OpenFile, and
// each message the program raised while opening it.
struct Result {
    QString file;
    RecordingFileClass rec;
    QStringList messages;
};

// Builds one JSON object for one file, on a single line indented by two spaces. "recognised" is
// true exactly when a reader name was set, and "position" is null unless the read stream exists
// and is open. An exception text from OpenFile is not part of the object; it goes only to stderr.
std::string ToJson(const Result& r)
{
    const RecordingFileClass& rec = r.rec;
    std::string messages = "[";
    for (qsizetype i = 0; i < r.messages.size(); ++i)
        messages += (i ? ", " : "") + JsonString(r.messages[i]);
    messages += "]";
    const std::string position = rec.ReadStream && rec.ReadStream->IsOpen() ? JsonInt(rec.ReadStream->Position()) : "null";
    // The order of this array is the key order of the output. Each key spells its field exactly as
    // the field is named.
    const std::pair<const char*, std::string> fields[] = {
        {"file", JsonString(r.file)},
        {"recognised", rec.readerName.isEmpty() ? "false" : "true"},
        {"reader", JsonString(rec.readerName)},
        {"samples_per_sec", JsonNumber(rec.samples_per_sec)},
        {"avg_bytes_per_sec", JsonInt(rec.avg_bytes_per_sec)},
        {"bits_per_sample", JsonInt(rec.bits_per_sample)},
        {"data_len", JsonInt(rec.data_len)},
        {"filelength", JsonInt(rec.filelength)},
        {"CenterFreq", JsonNumber(rec.CenterFreq)},
        {"Bandwidth", JsonInt(rec.Bandwidth)},
        {"startTimestamp", JsonInt(rec.startTimestamp)},
        {"endTimestamp", JsonInt(rec.endTimestamp)},
        {"numberSeconds", JsonInt(rec.numberSeconds)},
        {"dataStartPositon", JsonInt(rec.dataStartPositon)},
        {"position", position},
        {"numIqChannels", JsonInt(rec.numIqChannels)},
        {"messages", messages},
    };
    std::string out = "  {";
    bool first = true;
    // The first flag puts ", " before every pair but the first.
    for (const auto& [key, value] : fields) {
        out += (first ? "" : ", ") + std::string("\"") + key + "\": " + value;
        first = false;
    }
    return out + "}";
}

int Usage(const char* why)
{
    std::fprintf(stderr, "recording-probe: %s\nusage: recording-probe [--utc-offset H] [--data-offset N] "
                         "[--bandwidth-percent P] FILE...\n", why);
    return 2;
}

// Gives a value only when the whole text parses as a double and that double is finite. "abc" and
// text that parses to infinity or NaN both give nullopt.
std::optional<double> Number(const QString& text)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok && std::isfinite(v) ? std::optional(v) : std::nullopt;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // mid(1) drops the program name.
    const QStringList args = app.arguments().mid(1);
    RecordingSettings settings;
    QStringList files;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Each of these options takes the next argument as its value. A missing or non-numeric
        // value stops with exit 2 before any file is opened.
        if (a == "--utc-offset" || a == "--data-offset" || a == "--bandwidth-percent") {
            const std::optional<double> v = i + 1 < args.size() ? Number(args[++i]) : std::nullopt;
            if (!v)
                return Usage(("missing or bad value for " + a).toLocal8Bit().constData());
            // Both offsets are stored as 64-bit integers through ToInt64, while the bandwidth
            // percent keeps its double.
            if (a == "--utc-offset")
                settings.prefsUtcOffset = ToInt64(*v);
            else if (a == "--data-offset")
                settings.prefsDataOffset = ToInt64(*v);
            else
                settings.prefsBandwidthPercent = *v;
        } else if (a.startsWith("--")) {
            return Usage(("unknown option " + a).toLocal8Bit().constData());
        } else {
            files << a;
        }
    }
    if (files.isEmpty())
        return Usage("no file given");

    bool allUsable = true;
    std::string out = "[\n";
    for (qsizetype i = 0; i < files.size(); ++i) {
        Result r;
        r.file = files[i];
        r.rec.settings = settings;
        // The handler is installed only around OpenFile, so each file's messages land in its own
        // Result. It is cleared afterwards, so nothing later is captured into r, which goes out of
        // scope at the end of the iteration.
        SetMessageHandler([&r](const QString& text) { r.messages << text; });
        QString error;
        // An exception is caught so that the remaining files are still opened and printed.
        try {
            r.rec.OpenFile(files[i]);
        } catch (const std::exception& e) {
            error = QString::fromLocal8Bit(e.what());
        }
        SetMessageHandler({});
        // The next file opens with whatever bandwidth percent this file's opening left in its
        // settings.
        settings.prefsBandwidthPercent = r.rec.settings.prefsBandwidthPercent; // as the app stores it back
        for (const QString& m : r.messages)
            std::fprintf(stderr, "%s: %s\n", qPrintable(files[i]), qPrintable(m));
        // A file that raised nothing and was still not recognised gets its own line on stderr, so
        // every unusable file is explained there.
        if (!error.isEmpty())
            std::fprintf(stderr, "%s: %s\n", qPrintable(files[i]), qPrintable(error));
        else if (r.rec.readerName.isEmpty() && r.messages.isEmpty())
            std::fprintf(stderr, "%s: not a recording this program can read\n", qPrintable(files[i]));
        // A file counts as usable only when there was no exception, no message and a reader name.
        // A single failing file makes the exit 2, but every file is still printed.
        allUsable = allUsable && error.isEmpty() && r.messages.isEmpty() && !r.rec.readerName.isEmpty();
        // A comma follows every object except the last, which keeps the array valid JSON.
        out += ToJson(r) + (i + 1 < files.size() ? ",\n" : "\n");
    }
    out += "]\n";
    std::fputs(out.c_str(), stdout);
    return allUsable ? 0 : 2;
}
