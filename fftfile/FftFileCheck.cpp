#include "fftfile/FftFileCheck.h"

#include "fftfile/ChannelFile.h"
#include "fftfile/SqliteStatement.h"
#include "platform/Exceptions.h"

#include <QFileInfo>

namespace FftFileCheck {

namespace {

bool IsDataFile(const QString& name) { return name.endsWith(QStringLiteral(".DAT"), Qt::CaseInsensitive); }

// The damage found, in words; empty when the file is fit to show.
QString Check(VirtualVolume& volume, CheckedFftFile& out)
{
    const VirtualVolume::ReadScope together(volume);
    std::optional<VirtualFile> timestamp;
    for (const VirtualFile& child : volume.Children()) {
        if (child.Name().compare(TimestampFile::Name, Qt::CaseInsensitive) == 0)
            timestamp = child;
        else if (!IsDataFile(child.Name()))
            out.channels << child.Name();
    }
    if (out.channels.isEmpty() && !timestamp)
        return {}; // nothing to show, nothing to misdraw
    if (!timestamp)
        return QStringLiteral("it has no TIMESTAMP.DAT");
    if (!timestamp->IsWhole())
        return QStringLiteral("TIMESTAMP.DAT is missing part of its data");
    out.timestamps = TimestampFile::Read(*timestamp);
    if (!out.timestamps || !UsableGeometry(out.timestamps->freqWidth, out.timestamps->displayWidth))
        return QStringLiteral("the header of TIMESTAMP.DAT is not one a run writes");
    const int64_t lineBytes = int64_t(out.timestamps->displayWidth) * 2;
    // A few stray bytes after one channel's last line cost that channel nothing but the
    // bytes, as a part line is never read; a width that fits no channel with lines in it is
    // a damaged header.
    bool partLine = false, wholeLines = false;
    for (const QString& name : out.channels) {
        int64_t length = 0;
        if (!volume.Child(name).IsWhole(&length))
            return name + QStringLiteral(" is missing part of its data");
        partLine = partLine || length % lineBytes != 0;
        wholeLines = wholeLines || (length > 0 && length % lineBytes == 0);
    }
    if (partLine && !wholeLines)
        return QStringLiteral("no channel holds whole lines of the %1 values TIMESTAMP.DAT gives").arg(lineBytes / 2);
    IqFilesFile::Read(volume); // read here so that its damage is found here
    return {};
}

} // namespace

QString DamagedMessage(const QString& path, const QString& what)
{
    return QFileInfo(path).fileName() + QStringLiteral(" is damaged: ") + what;
}

QString BusyMessage(const QString& path)
{
    return QFileInfo(path).fileName() + QStringLiteral(" is being written by another program");
}

QString DamageOf(const IOException& error)
{
    if (const auto* sqlite = dynamic_cast<const SqliteException*>(&error))
        return QString::fromStdString(sqlite->Reason());
    return QString::fromStdString(error.what());
}

QString NotValidMessage() { return QStringLiteral("Not a valid FFT file"); }

bool UsableGeometry(uint32_t freqWidth, uint32_t displayWidth)
{
    return freqWidth >= 10 && freqWidth <= 5000 && displayWidth >= 200 && displayWidth <= 20000;
}

std::optional<CheckedFftFile> Open(const QString& path, QString* message)
{
    QString ignored;
    QString& why = message ? *message : ignored;
    VirtualVolume::OpenFailure failure;
    CheckedFftFile out;
    out.volume = VirtualVolume::Open(path, &failure);
    if (!out.volume) {
        switch (failure.kind) {
        case VirtualVolume::OpenFailure::Kind::Busy: why = BusyMessage(path); break;
        case VirtualVolume::OpenFailure::Kind::Damaged: why = DamagedMessage(path, failure.detail); break;
        default: why = NotValidMessage(); break;
        }
        return std::nullopt;
    }
    try {
        const QString damage = Check(*out.volume, out);
        if (damage.isEmpty())
            return out;
        why = DamagedMessage(path, damage);
    } catch (const ContainerBusyException&) {
        why = BusyMessage(path);
    } catch (const IOException& e) {
        why = DamagedMessage(path, DamageOf(e));
    }
    return std::nullopt;
}

std::optional<MemoryBlock> LoadChannel(const VirtualFile& channel, int64_t displayWidth, uint64_t maxLines,
                                       QString* message)
{
    const QString path = channel.Volume()->Path();
    try {
        const VirtualVolume::ReadScope together(*channel.Volume());
        if (!channel.IsWhole()) {
            if (message)
                *message = DamagedMessage(path, channel.Name() + QStringLiteral(" is missing part of its data"));
            return std::nullopt;
        }
        return ChannelFile::ReadLines(channel, displayWidth, maxLines);
    } catch (const ContainerBusyException&) {
        if (message)
            *message = BusyMessage(path);
    } catch (const IOException& e) {
        if (message)
            *message = DamagedMessage(path, DamageOf(e));
    }
    return std::nullopt;
}

} // namespace FftFileCheck
