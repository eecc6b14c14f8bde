#include "tools/CombineFftFiles.h"

#include "mainwindow/ChannelFileNames.h"
#include "platform/Exceptions.h"
#include "platform/LineEnd.h"
#include "platform/UserMessage.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

const QString CombineFftFiles::kNotFftMessage = QStringLiteral("Not a valid FFT file");
const QString CombineFftFiles::kNotCreatedMessage = QStringLiteral("The combined virtual volume could not be created");
const QString CombineFftFiles::kFinishedText = QStringLiteral("Finished, please close this window") + kLineEnd;

namespace {

// Two spellings of one file: by canonical path where it exists, else by the cleaned absolute path.
bool SameFile(const QString& a, const QString& b)
{
    const QFileInfo fa(a), fb(b);
    const QString ca = fa.canonicalFilePath(), cb = fb.canonicalFilePath();
    if (!ca.isEmpty() || !cb.isEmpty())
        return ca == cb;
    return fa.absoluteFilePath() == fb.absoluteFilePath();
}

bool AnySameFile(const QStringList& paths, const QString& path)
{
    return std::any_of(paths.begin(), paths.end(), [&](const QString& p) { return !p.isEmpty() && SameFile(p, path); });
}

bool IsCopiedFromFirst(const QString& name) { return IsTimestampFileName(name) || ChannelFrequencyFromName(name) > 0; }

bool IsCopiedFromSecond(const QString& name) { return ChannelFrequencyFromName(name) > 0; }

} // namespace

CombineFftFiles::Choice CombineFftFiles::SetFile(int which, const QString& path)
{
    if (path.isEmpty())
        return Choice::Cancelled;
    const FileReference file(path);
    if (!file.Exists())
        return Choice::Missing;
    std::shared_ptr<VirtualVolume>& volume = which == 1 ? volume1_ : volume2_;
    volume = VirtualVolume::Open(file.NativePath());
    if (!volume) {
        ShowMessage(kNotFftMessage);
        return Choice::NotFft;
    }
    return Choice::Chosen;
}

void CombineFftFiles::SetOutput(const QString& path)
{
    if (!path.isEmpty())
        outputFile_ = FileReference(path);
}

bool CombineFftFiles::StartReady() const { return volume1_ && volume2_ && outputFile_.IsValid(); }

bool CombineFftFiles::CombineFiles()
{
    if (!StartReady()) {
        ShowMessage(kNotCreatedMessage);
        return false;
    }
    // Names and counts are read before anything is written: a damaged input fails here, the output untouched.
    const QStringList names1 = volume1_->ChildNames();
    const QStringList names2 = volume2_->ChildNames();
    if (names1.size() != names2.size()) {
        ShowMessage(kNotCreatedMessage);
        return false;
    }
    if (const QString refused = RefusedOutput(); !refused.isEmpty()) {
        ShowMessage(refused);
        return false;
    }
    ReleaseEarlierOutput();
    auto output = CreateOutput();
    if (!output) {
        ShowMessage(kNotCreatedMessage);
        return false;
    }
    // Each copy is committed on its own, after its last chunk.
    output->SetCommitOnWrite(false);
    outputVolume_ = output;
    for (qsizetype p = 0; p < names1.size(); ++p) {
        if (IsCopiedFromFirst(names1[p]))
            Queue(1, volume1_, names1[p], names1[p]);
        if (IsCopiedFromSecond(names2[p]))
            Queue(2, volume2_, names2[p], names2[p] + kSecondFileSuffix);
    }
    queue_.push_back(Queued{std::nullopt, std::nullopt, kFinishedText, output, 0});
    return true;
}

QString CombineFftFiles::RefusedOutput() const
{
    const QString output = outputFile_.NativePath();
    if (outputFile_.IsFolder())
        return kNotCreatedMessage;
    // Only an existing file can be lost.
    if (!QFileInfo::exists(output))
        return {};
    QStringList inputs{volume1_->Path(), volume2_->Path()};
    for (const Queued& q : queue_)
        if (q.source)
            inputs << q.source->Volume()->Path();
    if (AnySameFile(inputs, output))
        return outputFile_.Name()
            + QStringLiteral(" is one of the FFT files to be combined, please select another filename");
    const FilesInUse inUse = filesInUse ? filesInUse() : FilesInUse{};
    if (AnySameFile(inUse.shown, output))
        return QStringLiteral("This file is already open, please select another filename");
    if (AnySameFile(inUse.written, output))
        return outputFile_.Name()
            + QStringLiteral(" is being written by a processing run, please select another filename");
    return {};
}

void CombineFftFiles::ReleaseEarlierOutput()
{
    const QString output = outputFile_.NativePath();
    std::vector<std::shared_ptr<VirtualVolume>> earlier;
    if (outputVolume_ && SameFile(outputVolume_->Path(), output))
        earlier.push_back(outputVolume_);
    bool dropped = false;
    for (auto q = queue_.begin(); q != queue_.end();) {
        if (!SameFile(q->output->Path(), output)) {
            ++q;
            continue;
        }
        if (q->source)
            entries_[q->entry].status = Status::Skipped;
        earlier.push_back(q->output);
        q = queue_.erase(q);
        dropped = true;
    }
    // Two connections on one path would share one journal: the earlier one goes first.
    for (const auto& volume : earlier) {
        try {
            volume->Close();
        } catch (const IOException&) {
            // Every copy was committed on its own; nothing is left to lose.
        }
    }
    if (outputVolume_ && SameFile(outputVolume_->Path(), output))
        outputVolume_.reset();
    if (dropped)
        Append(QStringLiteral("Copies still waiting for ") + outputFile_.Name()
            + QStringLiteral(" dropped, the file is made anew") + kLineEnd);
}

std::shared_ptr<VirtualVolume> CombineFftFiles::CreateOutput()
{
    const QString path = outputFile_.NativePath();
    const QFileInfo info(path);
    QString aside;
    if (info.exists()) {
        // The old file steps aside until the new one exists, so a failed creation keeps it.
        for (int i = 0; aside.isEmpty() || QFileInfo(aside).isSymLink() || QFileInfo::exists(aside); ++i)
            aside = path + QStringLiteral(".replaced-%1").arg(i);
        if (!QFile::rename(path, aside))
            return nullptr;
    } else if (info.isSymLink()) {
        QFile::remove(path); // a link to nothing
    }
    auto volume = VirtualVolume::Create(path);
    if (!aside.isEmpty()) {
        if (volume)
            QFile::remove(aside);
        else
            QFile::rename(aside, path);
    }
    return volume;
}

void CombineFftFiles::Queue(
    int from, const std::shared_ptr<VirtualVolume>& volume, const QString& name, const QString& to)
{
    entries_.push_back(Entry{from, name, to, Status::Waiting});
    const QString info = QStringLiteral("Copying ") + name
        + (from == 1 ? QStringLiteral(" from first file... ") : QStringLiteral(" from second file... "));
    queue_.push_back(Queued{volume->Child(name), outputVolume_->Child(to), info, outputVolume_, entries_.size() - 1});
}

CombineFftFiles::Tick CombineFftFiles::Timer1_Action()
{
    if (queue_.empty())
        return Tick::Idle;
    Queued q = std::move(queue_.front());
    queue_.pop_front();
    Append(q.info);
    if (!q.source || !q.destination)
        return Tick::Finished;
    Entry& entry = entries_[q.entry];
    try {
        // Two entries with one destination: the earlier copy stays.
        if (q.destination->Exists()) {
            entry.status = Status::Skipped;
            Append(QStringLiteral(" Not copied, the new file already holds ") + entry.to + kLineEnd);
            return Tick::Skipped;
        }
        q.source->CopyFileTo(*q.destination);
        q.output->Flush();
    } catch (const IOException&) {
        entry.status = Status::Failed;
        try {
            q.output->Rollback();
        } catch (const IOException&) {
            // Nothing of the copy was committed: the next open drops it all the same.
        }
        throw;
    }
    entry.status = Status::Done;
    Append(QStringLiteral(" Done") + kLineEnd);
    return Tick::Copied;
}

void CombineFftFiles::Append(const QString& text)
{
    if (appendLog)
        appendLog(text);
}
