// Opening a recording and deciding which reader takes it: first by the file's name, then by
// the chunk identifiers of its header. The routes are tried in order and the first match wins.
#include "recording/RecordingFileClass.h"

#include "platform/Exceptions.h"
#include "platform/UserMessage.h"
#include "recording/ReaderHelpers.h"
#include "recording/RecordingDiagnostics.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <functional>

namespace {

// Bytes read for the first header; a file shorter than this is taken by no reader.
constexpr uint64_t kHeaderSize = 3000;
// RF64 headers are read again from byte 0 at this larger size.
constexpr uint64_t kRf64HeaderSize = 6000;
// Taken off the stream length to give the Linrad data length.
constexpr uint64_t kLinradHeaderSize = 41;
// Caps chunk lengths read from the header, so firstLength + 48 is at most 1548, inside the
// 3000-byte header.
constexpr int64_t kChunkLengthCap = 1500;

// Each condition is evaluated when the route list is built, before any reader runs.
struct Route {
    bool matches;
    const char* diagnostic; // written just before the reader runs; nullptr for none
    std::function<void()> read;
    // Whether AdjustBandwidthIfNeeded runs after this reader.
    bool adjustBandwidth;
};

// Runs the first matching route; false when none matched.
bool RunFirstMatch(RecordingFileClass& rec, std::initializer_list<Route> routes)
{
    // Order decides: a file that fits two routes goes to the earlier one.
    for (const Route& r : routes) {
        if (!r.matches)
            continue;
        if (r.diagnostic)
            WriteDebugMessage(QString::fromLatin1(r.diagnostic));
        r.read();
        if (r.adjustBandwidth)
            rec.AdjustBandwidthIfNeeded();
        // A match returns true even if its reader then took nothing, so no later route and no
        // header route is tried.
        return true;
    }
    return false;
}

bool IsLinradHeader(const MemoryBlock& h)
{
    const uint32_t channels = h.UInt32Value(28);
    const uint32_t width = h.UInt32Value(32);
    // Example: a header whose first int is -1, with 2 channels and width 4, is taken as Linrad.
    return h.Int32Value(0) == -1 && (channels == 1 || channels == 2) && (width == 2 || width == 4);
}

void DumpUnknownHeader(const MemoryBlock& h)
{
    if (!RecordingDiagnosticsWanted())
        return;
    // Bytes 0 to 2100 inclusive, one debug line each giving the index, the value and the
    // character.
    for (uint64_t i = 0; i <= 2100; ++i) {
        const uint8_t b = h.UInt8Value(i);
        WriteDebugMessage(QStringLiteral("%1 %2 %3\n").arg(i).arg(b).arg(QChar(b)));
    }
    WriteDebugMessage("formatID:'" + HeaderText(h, 0, 4) + "'");
    WriteDebugMessage("waveformatID:'" + HeaderText(h, 8, 8) + "'");
    WriteDebugMessage("Unknown file format:'" + HeaderText(h, 36, 4) + "'");
}

} // namespace

void RecordingFileClass::OpenFile(const std::optional<QString>& file)
{
    // Reset before any early return, so a failed open leaves no lengths or reader name from an
    // earlier file.
    data_len = 0;
    filelength = 0;
    theFIle = file;
    numIqChannels = 1;
    readerName.clear();
    if (!file)
        throw NilObjectException("OpenFile: no file");

    const QFileInfo info(*file);
    if (!info.exists()) {
        ShowMessage(QDir::toNativeSeparators(info.absoluteFilePath()) + " does not exist");
        return;
    }
    ReadStream = BinaryStream::Open(*file);
    if (!ReadStream) {
        ShowMessage(QStringLiteral("Can't Open File"));
        return;
    }
    const MemoryBlock header(ReadStream->Read(kHeaderSize));
    // A short header returns silently with readerName empty, which UnreadableReason reports as not
    // readable.
    if (header.Size() < kHeaderSize)
        return;

    const QString name = info.fileName();
    const QString& path = *file;
    // Name routes come first: a file named like one of these is never judged by its header chunks.
    const bool routedByName = RunFirstMatch(*this, {
        {BeginsWith(name, "SDRconnect_IQ_"), nullptr, [&] { OpenSDRconnectFile(header, name, path); }, false},
        {BeginsWith(name, "baseband_"), nullptr, [&] { OpenSdrppFile(header, name); }, true},
        {EndsWith(name, ".ddc"), nullptr, [&] { OpenWinRadio(header, name); }, true},
        {BeginsWith(name, "gqrx_"), nullptr, [&] { OpenGqrxFile(header, name); }, true},
        {BeginsWith(name, "SDRSharp_"), nullptr, [&] { OpenSdrSharpFile(header, name); }, true},
        {EndsWith(name, "_iq.wav"), nullptr, [&] { OpenKiwiSDRFile(header, name); }, true},
    });
    if (routedByName)
        return;

    WriteDebugMessage(HeaderText(header, 0, 44));
    WriteDebugMessage(HeaderText(header, 0, 4));

    if (HeaderIdIs(header, 0, "RF64")) {
        ReadStream->SetPosition(0);
        const MemoryBlock rf64(ReadStream->Read(kRf64HeaderSize));
        // A shorter RF64 file ends like any short header: silently, with nothing read.
        if (rf64.Size() < kRf64HeaderSize)
            return;
        OpenSdrRadio64File(rf64);
        AdjustBandwidthIfNeeded();
        return;
    }
    // Outside RIFF, IsLinradHeader is the only test; anything else shows a message.
    if (!HeaderIdIs(header, 0, "RIFF")) {
        if (IsLinradHeader(header)) {
            OpenLinradFile(header, SaturatingSub(ReadStream->Length(), kLinradHeaderSize));
            AdjustBandwidthIfNeeded();
        } else {
            ShowMessage(QStringLiteral("No RIFF Field"));
        }
        return;
    }
    if (!HeaderIdIs(header, 8, "WAVEfmt ")) {
        ShowMessage("No WAVEfmt Field: _" + HeaderText(header, 8, 8) + "_");
        return;
    }

    // The auxi chunk length when that chunk starts at byte 38. Above 1413 selects the sdr radio
    // route, and exactly 72 selects rf space 2.
    const int64_t auxiAt38 = header.UInt32Value(42);
    const int64_t firstLength = std::min<int64_t>(header.UInt32Value(40), kChunkLengthCap);
    // The ELAD chunk's length is read after the first chunk, at firstLength + 48, and is capped
    // the same way.
    const int64_t eladLength = std::min<int64_t>(header.UInt32Value(firstLength + 48), kChunkLengthCap);
    const bool auxi38 = HeaderIdIs(header, 38, "auxi");
    const bool auxi36 = HeaderIdIs(header, 36, "auxi");
    const bool rcvr36 = HeaderIdIs(header, 36, "rcvr");
    // Order matters here: a rcvr chunk of length 34 is Perseus, and any other rcvr chunk falls
    // through to studio 1.
    const bool routedByChunks = RunFirstMatch(*this, {
        {auxi38 && auxiAt38 > 1413, "Open file of type sdr radio",
         [&] { OpenSdrRadioFile(header, auxiAt38); }, true},
        {EndsWith(name, "Hz.wav") && !BeginsWith(name, "SDRuno") && !BeginsWith(name, "Studio1"), nullptr,
         [&] { OpenSdrSharpBasebandRecorderFile(header, name, path); }, true},
        {auxi38 && auxiAt38 == 72, "Open file of type rf space 2", [&] { OpenRfSpaceFile(header, 2); }, true},
        {HeaderIdIs(header, 36, "data"), "Open file of type rf space 1", [&] { OpenRfSpaceFile(header, 1); }, true},
        {auxi36 && HeaderIdIs(header, firstLength + 44, "elad"), "Open file of type elad",
         [&] { OpenEladFile(header, firstLength, eladLength); }, true},
        {rcvr36 && firstLength == 34, "Open file of type perseus", [&] { OpenPerseusFile(header); }, true},
        {rcvr36 || (auxi36 && firstLength == 38), "Open file of type studio 1",
         [&] { OpenStudio1File(header, firstLength); }, true},
        {auxi36 && firstLength == 164, "Open file of type studio 1 format 2",
         [&] { OpenStudio1Format2(header, firstLength); }, true},
    });
    // An unrecognised RIFF header is only dumped to diagnostics. No message is shown, and
    // readerName stays empty.
    if (!routedByChunks)
        DumpUnknownHeader(header);
}
