#include "tools/CombineFftFiles.h"

#include "fftfile/FftFileCheck.h"
#include "mainwindow/ChannelFileNames.h"
#include "platform/Exceptions.h"
#include "platform/FileIdentity.h"
#include "platform/FileReference.h"
#include "platform/LineEnd.h"
#include "platform/UserMessage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

const QString CombineFftFiles::kNotFftMessage = QStringLiteral("Not a valid FFT file");
const QString CombineFftFiles::kNotCreatedMessage = QStringLiteral("The combined virtual volume could not be created");
const QString CombineFftFiles::kFinishedText = QStringLiteral("Finished, please close this window") + kLineEnd;

namespace {

bool AnySameFile(const QStringList& paths, const QString& path)
{
    return std::any_of(paths.begin(), paths.end(), [&](const QString& p) { return SameFile(p, path); });
}

bool IsCopiedFromFirst(const QString& name) { return IsTimestampFileName(name) || ChannelFrequencyFromName(name) > 0; }

bool IsCopiedFromSecond(const QString& name) { return ChannelFrequencyFromName(name) > 0; }

QStringList CopiedFrom(VirtualVolume& volume, bool (*copied)(const QString&))
{
    QStringList names = volume.ChildNames();
    names.removeIf([&](const QString& name) { return !copied(name); });
    return names;
}

// The new file is written under the output's name with this added (and "-1", "-2", ... after it
// where that is taken).
const QString kPartial = QStringLiteral(".partial");

// One of the names CreateOutput gives the new file of output: NAME.partial, NAME.partial-1, ...
bool IsTemporaryName(const QString& name, const QString& output)
{
    const QString base = output + kPartial;
    if (!name.startsWith(base))
        return false;
    const QString rest = name.mid(base.size());
    const uint number = rest.mid(1).toUInt();
    return rest.isEmpty() || (number > 0 && rest == QStringLiteral("-") + QString::number(number));
}

QString NameOf(const VirtualVolume& volume) { return QFileInfo(volume.Path()).fileName(); }

// A new file that will not be put in place: closed and removed, journal and all.
void Discard(const QString& temp, VirtualVolume& volume)
{
    try {
        volume.Close();
    } catch (const IOException&) {
        // It goes all the same.
    }
    QFile::remove(temp);
    QFile::remove(temp + VirtualVolume::JournalSuffix);
}

} // namespace

CombineFftFiles::Choice CombineFftFiles::SetFile(int which, const QString& path)
{
    if (path.isEmpty())
        return Choice::Cancelled;
    const FileReference file(path);
    if (!file.Exists())
        return Choice::Missing;
    std::shared_ptr<VirtualVolume>& volume = which == 1 ? volume1_ : volume2_;
    VirtualVolume::OpenFailure failure;
    volume = VirtualVolume::Open(file.NativePath(), &failure);
    if (!volume) {
        ShowMessage(FftFileCheck::OpenFailureMessage(file.NativePath(), failure));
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
    // Names, counts and widths are read before anything is written: a damaged input fails here, the output untouched.
    if (const QString refused = RefusedInputs(); !refused.isEmpty()) {
        ShowMessage(kNotCreatedMessage + QStringLiteral(": ") + refused);
        return false;
    }
    if (const QString refused = RefusedOutput(); !refused.isEmpty()) {
        ShowMessage(refused);
        return false;
    }
    // Claimed before anything on disk changes: no other writer, here or in another process, takes
    // the name while the merge goes on.
    OutputClaim claim = ClaimOutput();
    if (!claim.Taken()) {
        ShowMessage(BeingWrittenMessage(outputFile_.NativePath()));
        return false;
    }
    const QStringList names1 = volume1_->ChildNames();
    const QStringList names2 = volume2_->ChildNames();
    ReleaseEarlierOutput();
    QString failure;
    auto output = CreateOutput(&failure);
    if (!output) {
        ShowMessage(kNotCreatedMessage + QStringLiteral(": ") + failure);
        return false;
    }
    output->claim = std::move(claim);
    // Each copy is committed on its own, after its last chunk.
    output->volume->SetCommitOnWrite(false);
    output_ = output;
    for (qsizetype p = 0; p < names1.size(); ++p) {
        if (IsCopiedFromFirst(names1[p]))
            Queue(1, volume1_, names1[p], names1[p]);
        if (IsCopiedFromSecond(names2[p]))
            Queue(2, volume2_, names2[p], names2[p] + kSecondFileSuffix);
    }
    queue_.push_back(Queued{std::nullopt, std::nullopt, kFinishedText, output, 0});
    return true;
}

QString CombineFftFiles::RefusedInputs()
{
    if (!volume1_)
        return QStringLiteral("the first FFT file is not open");
    if (!volume2_)
        return QStringLiteral("the second FFT file is not open");
    if (!outputFile_.IsValid())
        return QStringLiteral("no output file is chosen");
    const QString name1 = NameOf(*volume1_), name2 = NameOf(*volume2_);
    const qsizetype count1 = volume1_->ChildNames().size(), count2 = volume2_->ChildNames().size();
    if (count1 != count2)
        return QStringLiteral("%1 holds %2 files and %3 holds %4")
            .arg(name1, QString::number(count1), name2, QString::number(count2));
    // The second file's channels are shown with the first file's widths: both must be known.
    QStringList damaged(2);
    const auto geometry1 = FftFileCheck::ReadTimestamps(*volume1_, &damaged[0]);
    const auto geometry2 = FftFileCheck::ReadTimestamps(*volume2_, &damaged[1]);
    // Every child to be copied is checked as the viewer checks it, so the new file opens.
    if (geometry1)
        damaged[0] = FftFileCheck::ChildrenDamage(*volume1_, CopiedFrom(*volume1_, IsCopiedFromFirst));
    if (geometry2)
        damaged[1] = FftFileCheck::ChildrenDamage(*volume2_, CopiedFrom(*volume2_, IsCopiedFromSecond));
    if (!damaged.join(QString()).isEmpty()) {
        damaged.removeAll(QString());
        damaged.removeDuplicates();
        return damaged.join(QStringLiteral("; "));
    }
    QStringList differ;
    if (geometry1->displayWidth != geometry2->displayWidth)
        differ << QStringLiteral("the display widths differ, %1 in %2 and %3 in %4")
                      .arg(QString::number(geometry1->displayWidth), name1,
                           QString::number(geometry2->displayWidth), name2);
    if (geometry1->freqWidth != geometry2->freqWidth)
        differ << QStringLiteral("the frequency widths differ, %1 Hz in %2 and %3 Hz in %4")
                      .arg(QString::number(geometry1->freqWidth), name1, QString::number(geometry2->freqWidth),
                           name2);
    return differ.join(QStringLiteral("; "));
}

QString CombineFftFiles::RefusedOutput() const
{
    const QString output = outputFile_.NativePath();
    if (outputFile_.IsFolder())
        return kNotCreatedMessage + QStringLiteral(": ") + outputFile_.Name() + QStringLiteral(" is a folder");
    if (const QString why = VirtualVolume::NameProblem(output, kPartial); !why.isEmpty())
        return kNotCreatedMessage + QStringLiteral(": ") + outputFile_.Name() + QStringLiteral(" cannot be written: ")
               + why;
    // Only an existing file can be lost.
    if (!QFileInfo::exists(output))
        return {};
    if (IsSpecialFile(output))
        return kNotCreatedMessage + QStringLiteral(": ") + outputFile_.Name()
            + QStringLiteral(" is there and is not a regular file");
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
        return BeingWrittenMessage(output);
    return {};
}

OutputClaim CombineFftFiles::ClaimOutput()
{
    const QString output = outputFile_.NativePath();
    for (Queued& q : queue_) {
        if (q.output->claim.Covers(output))
            return std::move(q.output->claim);
    }
    return OutputClaim(output);
}

void CombineFftFiles::ReleaseEarlierOutput()
{
    const QString output = outputFile_.NativePath();
    std::vector<std::shared_ptr<NewFile>> earlier;
    for (auto q = queue_.begin(); q != queue_.end();) {
        // One whose claim this Start took over is on the output's place by another spelling.
        if (!SameFile(q->output->target.NativePath(), output) && q->output->claim.Taken()) {
            ++q;
            continue;
        }
        if (q->source)
            entries_[q->entry].status = Status::Skipped;
        if (std::find(earlier.begin(), earlier.end(), q->output) == earlier.end())
            earlier.push_back(q->output);
        q = queue_.erase(q);
    }
    for (const auto& file : earlier) {
        Discard(file->temp, *file->volume);
        file->Release();
    }
    if (!earlier.empty())
        Append(QStringLiteral("Copies still waiting for ") + outputFile_.Name()
            + QStringLiteral(" dropped, the file is made anew") + kLineEnd);
}

void CombineFftFiles::RemoveLeftovers() const
{
    const QFileInfo output(outputFile_.NativePath());
    const QDir folder = output.absoluteDir();
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString path = folder.filePath(name);
        // A name a writer holds is no leftover: this merge's queued files hold theirs.
        if (!IsTemporaryName(name, output.fileName()) || !VirtualVolume::IsUnfinished(path) || OutputClaim::Held(path))
            continue;
        // The journal first: a file whose removal is cut short is still known as a leftover.
        const QFileInfo journal(path + VirtualVolume::JournalSuffix);
        if (journal.isFile() && !journal.isSymLink())
            QFile::remove(journal.filePath());
        QFile::remove(path);
    }
}

std::shared_ptr<CombineFftFiles::NewFile> CombineFftFiles::CreateOutput(QString* failure)
{
    RemoveLeftovers();
    // Beside the output, so that putting it in place is a rename within one file system. The
    // name is claimed before the file is made: one that another writer is about to write is
    // passed over as one that is there, never made and removed under it.
    const QString target = outputFile_.NativePath();
    QString suffix;
    OutputClaim tempClaim;
    const auto free = [&] {
        const QFileInfo temp(target + suffix);
        if (temp.isSymLink() || temp.exists())
            return false;
        tempClaim = OutputClaim(target + suffix);
        return tempClaim.Taken();
    };
    for (int i = 0; suffix.isEmpty() || !free(); ++i)
        suffix = kPartial + (i ? QStringLiteral("-%1").arg(i) : QString());
    const QString temp = target + suffix;
    QString why = VirtualVolume::NameProblem(target, suffix);
    auto volume = why.isEmpty() ? VirtualVolume::CreateUnfinished(temp, &why) : nullptr;
    if (!volume) {
        *failure = outputFile_.Name() + QStringLiteral(" cannot be written: ") + why;
        return nullptr;
    }
    auto file = std::make_shared<NewFile>(outputFile_, temp, volume);
    file->tempClaim = std::move(tempClaim);
    return file;
}

QString CombineFftFiles::Commit(NewFile& file)
{
    try {
        file.volume->MarkFinished();
        file.volume->Close();
    } catch (const IOException& e) {
        return FftFileCheck::DamageOf(e);
    }
    // A run started on this name since the Start would go on writing a file no longer there.
    const FilesInUse inUse = filesInUse ? filesInUse() : FilesInUse{};
    if (AnySameFile(inUse.written, file.target.NativePath()))
        return QStringLiteral("it is being written by a processing run");
    const QByteArray target = QFile::encodeName(file.target.NativePath());
    // A journal that a killed writer left beside the earlier file would be rolled into the new one.
    ::unlink((target + VirtualVolume::JournalSuffix).constData());
    if (::rename(QFile::encodeName(file.temp).constData(), target.constData()) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    return {};
}

void CombineFftFiles::Abandon(const std::shared_ptr<NewFile>& file, const QString& reason)
{
    for (auto q = queue_.begin(); q != queue_.end();) {
        if (q->output != file) {
            ++q;
            continue;
        }
        if (q->source)
            entries_[q->entry].status = Status::Skipped;
        q = queue_.erase(q);
    }
    Discard(file->temp, *file->volume);
    file->Release();
    Append(QStringLiteral("Not finished, ") + file->target.Name() + QStringLiteral(" was left as it was") + kLineEnd);
    ShowMessage(QStringLiteral("Could not write ") + file->target.Name() + QStringLiteral(": ") + reason);
}

CombineFftFiles::~CombineFftFiles()
{
    for (const Queued& q : queue_)
        Discard(q.output->temp, *q.output->volume);
}

void CombineFftFiles::Queue(
    int from, const std::shared_ptr<VirtualVolume>& volume, const QString& name, const QString& to)
{
    entries_.push_back(Entry{from, name, to, Status::Waiting});
    const QString info = QStringLiteral("Copying ") + name
        + (from == 1 ? QStringLiteral(" from first file... ") : QStringLiteral(" from second file... "));
    queue_.push_back(
        Queued{volume->Child(name), output_->volume->Child(to), info, output_, entries_.size() - 1});
}

CombineFftFiles::Tick CombineFftFiles::Timer1_Action()
{
    if (queue_.empty())
        return Tick::Idle;
    Queued q = std::move(queue_.front());
    queue_.pop_front();
    if (!q.source || !q.destination) {
        if (const QString failure = Commit(*q.output); !failure.isEmpty()) {
            Abandon(q.output, failure);
            return Tick::Failed;
        }
        q.output->Release();
        Append(q.info);
        return Tick::Finished;
    }
    Append(q.info);
    Entry& entry = entries_[q.entry];
    const QString readFailure = q.source->Volume()->LastFailure();
    try {
        // Two entries with one destination: the earlier copy stays.
        if (q.destination->Exists()) {
            entry.status = Status::Skipped;
            Append(QStringLiteral(" Not copied, the new file already holds ") + entry.to + kLineEnd);
            return Tick::Skipped;
        }
        q.source->CopyFileTo(*q.destination);
        q.output->volume->Flush();
    } catch (const IOException& e) {
        entry.status = Status::Failed;
        Append(QStringLiteral(" Failed") + kLineEnd);
        // A source that could not be read is named as such, not taken for a full disk.
        const QString sourceFailure = q.source->Volume()->LastFailure();
        const bool readFailed = !sourceFailure.isEmpty() && sourceFailure != readFailure;
        Abandon(q.output,
            readFailed ? FftFileCheck::DamagedMessage(q.source->Volume()->Path(), FftFileCheck::DamageOf(e))
                       : FftFileCheck::DamageOf(e));
        return Tick::Failed;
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
