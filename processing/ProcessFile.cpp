// One recording of a run: opening it, its line geometry, the gap lines since the previous
// recording, the line loop, and the delete step.
#include "fftfile/ChannelFile.h"
#include "karvel/karvel.h"
#include "platform/Exceptions.h"
#include "platform/Numbers.h"
#include "platform/UserMessage.h"
#include "platform/SoleDelete.h"
#include "processing/CarryRule.h"
#include "processing/ClockCorrection.h"
#include "processing/KarvelLibrary.h"
#include "processing/ReadDataThread.h"
#include "processing/RunFlags.h"
#include "processing/RunPlan.h"
#include "recording/ReaderHelpers.h"

#include <QFileDevice>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

constexpr double kLevelUpper = -50.0;
constexpr double kLevelLower = -130.0;

// Lines in flight are dropped when the loop leaves by an error; otherwise they were written.
struct DiscardOnExit {
    LinePipeline& pipeline;
    ~DiscardOnExit() { pipeline.Discard(); }
};

} // namespace

void ReadDataThread::ProcessFile(const QString& file)
{
    const QFileInfo info(file);
    // Only a regular file is opened: a pipe would hold the worker until someone wrote to it.
    if (!info.isFile()) {
        LeaveOut(file, info.exists() ? QStringLiteral("is not a file") : QStringLiteral("does not exist"));
        return;
    }
    // A run without channels writes nothing.
    if (theFrequencies.empty())
        return;

    recordingFile = std::make_unique<RecordingFileClass>();
    RecordingFileClass& rec = *recordingFile;
    rec.settings.prefsDataOffset = settings_.prefsDataOffset;
    rec.settings.prefsUtcOffset = settings_.prefsUtcOffset;
    rec.settings.prefsBandwidthPercent = settings_.prefsBandwidthPercent;
    // What the delete step compares with: the recording as it was when the run opened it.
    const uint64_t openedLength = uint64_t(std::max<qint64>(info.size(), 0));
    const QDateTime openedModified = info.lastModified();
    QStringList openingMessages;
    {
        // No message box on this thread: what the opening would show goes into the report.
        const MessageCapture opening;
        rec.OpenFile(file);
        openingMessages = opening.Messages();
    }
    const auto* opened = rec.ReadStream ? qobject_cast<const QFileDevice*>(rec.ReadStream->Device()) : nullptr;
    const std::optional<FileIdentity> openedId = opened ? IdentityOf(*opened) : std::nullopt;

    // Taken before PrepareRecording puts the corrected rate in the recording's place.
    const RecordingLines planned = LinesOfRecording(rec, settings_, fftSize, speedupValue, divideValue);
    if (!rec.readerName.isEmpty() && !RoomForRecording(rec, planned))
        return;
    if (rec.readerName.isEmpty() || !PrepareRecording(rec, planned.lines)) {
        // Not a recording the run can read (no reader, no sample width or rate): it adds
        // no line, and is never deleted.
        numberOfLines.store(0);
        currentLine.store(0);
        rec.CloseFile();
        QString why = QStringLiteral("is not an I/Q recording this program reads");
        if (!openingMessages.isEmpty())
            why += " (" + openingMessages.join(QStringLiteral("; ")) + ")";
        LeaveOut(file, why);
        return;
    }

    const double rate = rec.samples_per_sec;
    const double delta = planned.delta;
    const double start = double(rec.startTimestamp);
    CheckLibraryStatus(library_->set_up_display_fft(int32_t(fftSize), ToInt32(rate), streamStarted_),
                 "the FFT set-up");
    streamStarted_ = true;
    SetUpPipeline(rec);
    displayCenterFreq.store(1230000.0);
    if (recordingOpened)
        recordingOpened(file);

    const uint64_t dataStart = rec.ReadStream->Position();
    WriteGapLines(start, delta);
    const bool completed = RunLineLoop(rec, start, delta);
    // Where this recording's samples end in time, for the next one's carry.
    const uint64_t frameBytes = uint64_t(carryLayout_.bytesPerPair) * carryLayout_.pairsPerFrame;
    const uint64_t length = rec.ReadStream->Length();
    carryEnd_ = start + double((length - std::min(dataStart, length)) / frameBytes) / rate;

    if (settings_.prefsDeleteFileAfterProcessing)
        DeleteRecording(rec, completed, openedLength, openedModified, openedId);
}

void ReadDataThread::LeaveOut(const QString& file, const QString& why)
{
    std::lock_guard lock(leftOutMutex_);
    leftOut_ << RecordingAndWhy(file, why);
}

// Only a recording read to its end without a stop, that nobody changed meanwhile and that no
// other program has open, is deleted: one still being written, or whose header undercounts
// its samples, keeps what the run missed. A recording kept is noted with the reason, and the
// run goes on.
void ReadDataThread::DeleteRecording(RecordingFileClass& rec, bool completed, uint64_t openedLength,
                                     const QDateTime& openedModified, const std::optional<FileIdentity>& openedId)
{
    const QString file = rec.theFIle.value_or(QString());
    const QString why = KeepReason(rec, completed, openedLength, openedModified);
    rec.CloseFile();
    rec.ReadStream.reset();
    const QString kept = why.isEmpty() ? DeleteIfNoOneElseHasItOpen(file, openedLength, openedModified, openedId) : why;
    if (!kept.isEmpty())
        flags_->AddRunNote(QFileInfo(file).fileName() + QStringLiteral(" was not deleted: ") + kept);
}

QString ReadDataThread::KeepReason(const RecordingFileClass& rec, bool completed, uint64_t openedLength,
                                   const QDateTime& openedModified) const
{
    if (!completed)
        return QStringLiteral("its processing was stopped");
    if (rec.readerName.isEmpty() || !rec.ReadStream || !rec.ReadStream->IsOpen())
        return QStringLiteral("it was not read");
    const QFileInfo now(rec.theFIle.value_or(QString()));
    if (!now.exists() || uint64_t(std::max<qint64>(now.size(), 0)) != openedLength
        || now.lastModified() != openedModified || rec.ReadStream->Length() != openedLength)
        return QStringLiteral("it changed while it was processed");
    // Readers count the header's data length from their data start or from earlier (a WAV
    // data chunk before an auxiliary one, the whole file): either way the file must hold it.
    if (openedLength <= rec.dataStartPositon || openedLength < rec.data_len)
        return QStringLiteral("it holds less than its header gives");
    // The line loop reads to the end of the header's data; a header that gives fewer samples
    // than the file holds (a recorder that stopped before it wrote the length) leaves the rest
    // unread.
    if (!RunBuffer::Exhausted(*rec.ReadStream))
        return QStringLiteral("it holds more samples than its header gives, and those were not read");
    return {};
}

bool ReadDataThread::PrepareRecording(RecordingFileClass& rec, uint64_t lines)
{
    if (!RefusalOfRecording(rec, settings_).isEmpty())
        return false;
    rec.CenterFreq = rec.CenterFreq / PpmFactor(settings_.ppm);
    rec.samples_per_sec = CorrectedSampleRate(rec.samples_per_sec, settings_.ppm, settings_.autoCalculatedSampleRate);

    const uint32_t bytesPerPair = BytesPerPair(rec.bits_per_sample);

    numberOfLines.store(lines);
    const SampleLayout layout{bytesPerPair, rec.numIqChannels == 2 ? 2u : 1u};
    if (runs_->KeptBytes() > 0
        && !CarryCompletesBlock(carryLayout_, carryEnd_, layout, double(rec.startTimestamp),
                                double(fftSize) / rec.samples_per_sec))
        runs_->DropCarry();
    runs_->BeginRecording(layout.bytesPerPair, layout.pairsPerFrame);
    carryLayout_ = layout;
    return true;
}

void ReadDataThread::WriteGapLines(double start, double delta)
{
    if (lastTimestamp == 0) {
        lastTimestamp = start;
        return;
    }
    if (!(start > lastTimestamp))
        return; // an overlapping recording keeps counting from the previous one's end

    const uint64_t count = GapLines(lastTimestamp, start, delta);
    if (count > 0) {
        // The lines before the pause are committed first: a disk that fills among the gap
        // lines takes only gap lines with it.
        volume_->Flush();
    }
    std::fill(dbBuf.begin(), dbBuf.end(), ChannelFile::kGapValue);
    // A stop ends the gap lines as it ends the data lines; the recording's loop then makes its
    // one last pass.
    for (uint64_t k = 0; k < count && !Aborted() && !flags_->shouldStopProcessingCurrentFile.load(); ++k) {
        timestampStream->WriteUInt32(ToUInt32(std::floor(lastTimestamp)));
        lastTimestamp += delta;
        WriteLineToChannels();
        EndLine();
        std::this_thread::yield();
    }
    lastTimestamp = start;
}

bool ReadDataThread::RunLineLoop(RecordingFileClass& rec, double start, double delta)
{
    BinaryStream& in = *rec.ReadStream;
    DiscardOnExit discard{*pipeline_};
    const uint64_t lines = numberOfLines.load();
    double t = start;
    uint64_t pass = 0;
    currentLine.store(0);
    bool stopped = false;
    bool lastPass = false;
    // One pass more than the header's lines meets the end of its data at speed-up 1. A speed-up
    // counts lines of whole blocks only, and a carried run shifts every run after it, so the
    // passes go on until the header's data is read; the last keeps the short run for the next
    // recording, which then continues the stream.
    const uint64_t dataEnd = in.Position() + UsableDataLength(rec);
    do {
        std::this_thread::yield();
        if (Aborted()) {
            pipeline_->Drain();
            return false;
        }
        // The flag is read once this pass's block has a slot, as one thread reads it once the
        // line before is done; read earlier, a stop would wait for one line more. Only this
        // thread fills slots, so the slot stays free until the block is loaded into it.
        const int32_t slot = pipeline_->FreeSlot(slots_);
        if (flags_->shouldStopProcessingCurrentFile.load()) {
            stopped = true;
            lastPass = true;
            currentLine.store(lines); // this pass is the last
        }
        if (RunBuffer::Exhausted(in)) {
            // Every remaining pass would find only the end of the stream.
            runs_->DropCarry();
            break;
        }
        const uint64_t newPairs = runs_->NextPass(in, [&](const unsigned char* pairs, uint64_t count) {
            InsertPairs(rec, pairs, count, false);
        });
        if (newPairs > 0) {
            QueueDataLine(rec, slot, newPairs, t);
            t += delta;
            lastTimestamp += delta;
        }
        if (!stopped && pass <= lines)
            currentLine.store(pass + 1);
        ++pass;
        std::this_thread::yield();
    } while (!lastPass && (pass <= lines || in.Position() < dataEnd));
    pipeline_->Drain();
    // The counter ends one past numberOfLines, however many passes the data took (an end of
    // the stream met early only leaves out passes that would have found nothing).
    currentLine.store(lines == UINT64_MAX ? lines : lines + 1);
    return !stopped;
}

// count (1 .. fftSize) pairs; with transform false they only join the stream's history.
void ReadDataThread::InsertPairs(const RecordingFileClass& rec, const unsigned char* pairs, uint64_t count,
                                 bool transform)
{
    const int32_t n = int32_t(fftSize);
    const int32_t c = int32_t(count);
    switch (rec.bits_per_sample) {
    case 16: CheckLibraryStatus(library_->insert_new_data_16_bits(n, pairs, c, transform), "16-bit samples"); break;
    case 24: CheckLibraryStatus(library_->insert_new_data_24_bits(n, pairs, c, transform), "24-bit samples"); break;
    default: CheckLibraryStatus(library_->insert_new_data_32_bits(n, pairs, c, transform), "32-bit samples"); break;
    }
}

// The pipeline's threads and the library's slots, made at the run's first recording; every
// recording gets its channels' spans about its own centre.
void ReadDataThread::SetUpPipeline(const RecordingFileClass& rec)
{
    if (!pipeline_)
        pipeline_.emplace(*library_, workerThreads, int32_t(displayWidth), kLevelLower, kLevelUpper, writeLine_);
    slots_ = pipeline_->Slots(fftSize);
    CheckLibraryStatus(library_->set_up_block_slots(slots_), "the FFT blocks");
    std::vector<LinePipeline::Span> spans;
    spans.reserve(theFrequencies.size());
    for (const auto& channel : theFrequencies) {
        const double off = channel->frequency * 1000 - rec.CenterFreq;
        spans.push_back({ToInt32(off - DisplayFreqWidth * 0.5), ToInt64(off + DisplayFreqWidth * 0.5), off});
    }
    pipeline_->SetSpans(std::move(spans));
}

// The line's block goes to a free slot and on to the workers; the pipeline's writer writes it
// once drawn.
void ReadDataThread::QueueDataLine(const RecordingFileClass& rec, int32_t slot, uint64_t newPairs, double time)
{
    LoadBlock(rec, slot, newPairs);
    pipeline_->Submit(slot, time);
}

void ReadDataThread::LoadBlock(const RecordingFileClass& rec, int32_t slot, uint64_t newPairs)
{
    const int32_t n = int32_t(fftSize);
    const int32_t c = int32_t(newPairs);
    const unsigned char* pairs = runs_->Pairs();
    switch (rec.bits_per_sample) {
    case 16: CheckLibraryStatus(library_->load_block_16_bits(slot, n, pairs, c), "16-bit samples"); break;
    case 24: CheckLibraryStatus(library_->load_block_24_bits(slot, n, pairs, c), "24-bit samples"); break;
    default: CheckLibraryStatus(library_->load_block_32_bits(slot, n, pairs, c), "32-bit samples"); break;
    }
}

void ReadDataThread::WriteDataLine(const LinePipeline::Line& line)
{
    timestampStream->WriteUInt32(ToUInt32(line.time));
    const int16_t* values = line.values.data();
    for (const auto& channel : theFrequencies) {
        displayCenterFreq.store(channel->frequency * 1000);
        if (!channel->theStream)
            throw NilObjectException("A channel of the run has no stream");
        WriteLine(*channel->theStream, values);
        values += displayWidth;
    }
    EndLine();
}

// Commits only here, between whole lines, so a killed run leaves as many lines in every
// channel as times in TIMESTAMP.DAT.
void ReadDataThread::EndLine()
{
    currentTotalLine.fetch_add(1);
    // The first line is committed at once, so a run that fails or is killed early keeps it.
    if (currentTotalLine.load() == 1)
        volume_->Flush();
    else
        volume_->CommitIfDue();
}

void ReadDataThread::WriteLineToChannels()
{
    for (const auto& channel : theFrequencies) {
        if (!channel->theStream)
            throw NilObjectException("A channel of the run has no stream");
        WriteLine(*channel->theStream, dbBuf.data());
    }
}

void ReadDataThread::WriteLine(BinaryStream& stream, const int16_t* values)
{
    ChannelFile::WriteLine(stream, currentTotalLine.load(), displayWidth, values);
}
