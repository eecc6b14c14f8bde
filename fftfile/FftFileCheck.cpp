#include "fftfile/FftFileCheck.h"

#include "fftfile/ChannelFile.h"
#include "fftfile/SqliteStatement.h"
#include "platform/Exceptions.h"

#include <QFileInfo>

namespace FftFileCheck {

namespace {

bool IsDataFile(const QString& name) { return name.endsWith(QStringLiteral(".DAT"), Qt::CaseInsensitive); }

bool IsTimestamp(const VirtualFile& child) { return child.Name().compare(TimestampFile::Name, Qt::CaseInsensitive) == 0; }

// "NAME is missing part of its data" when the child's bytes are not all there; empty when
// they are, with its length in *length.
QString MissingData(const VirtualFile& child, int64_t* length = nullptr)
{
    return child.IsWhole(length) ? QString() : child.Name() + QStringLiteral(" is missing part of its data");
}

// The damage of a "TIMESTAMP.DAT", in words; empty, and its contents in out, when its
// widths are ones a run writes.
QString TimestampDamage(const std::optional<VirtualFile>& timestamp, std::optional<TimestampData>& out)
{
    if (!timestamp)
        return QStringLiteral("it has no TIMESTAMP.DAT");
    if (!timestamp->IsWhole())
        return QStringLiteral("TIMESTAMP.DAT is missing part of its data");
    out = TimestampFile::Read(*timestamp);
    if (!out)
        return QStringLiteral("TIMESTAMP.DAT is shorter than its header");
    if (!UsableGeometry(out->freqWidth, out->displayWidth))
        return QStringLiteral("the header of TIMESTAMP.DAT is not one a run writes");
    return {};
}

// The damage found, in words; empty when the file is fit to show.
QString Check(VirtualVolume& volume, CheckedFftFile& out)
{
    const VirtualVolume::ReadScope together(volume);
    std::optional<VirtualFile> timestamp;
    for (const VirtualFile& child : volume.Children()) {
        if (IsTimestamp(child))
            timestamp = child;
        else if (!IsDataFile(child.Name()))
            out.channels << child.Name();
    }
    if (out.channels.isEmpty() && !timestamp)
        return {}; // nothing to show, nothing to misdraw
    if (QString damage = TimestampDamage(timestamp, out.timestamps); !damage.isEmpty())
        return damage;
    const int64_t lineBytes = int64_t(out.timestamps->displayWidth) * 2;
    // A few stray bytes after a channel's last line cost that channel nothing but the bytes,
    // as a part line is never read. The width is wrong only when no channel agrees with it:
    // by lines that end where the channel ends, or by as many whole lines as there are line
    // times (one fewer where the run stopped between a time and its line).
    const uint64_t times = out.timestamps->Count();
    bool partLine = false, agrees = false;
    for (const QString& name : out.channels) {
        int64_t length = 0;
        if (QString missing = MissingData(volume.Child(name), &length); !missing.isEmpty())
            return missing;
        const uint64_t lines = uint64_t(length / lineBytes);
        partLine = partLine || length % lineBytes != 0;
        agrees = agrees || (length > 0 && length % lineBytes == 0) || lines == times || lines + 1 == times;
    }
    if (partLine && !agrees)
        return QStringLiteral("no channel holds whole lines of the %1 values TIMESTAMP.DAT gives").arg(lineBytes / 2);
    IqFilesFile::Read(volume); // read here so that its damage is found here
    return {};
}

// The message for what look finds (the damage in words, empty when there is none) or for the
// container's failure while it looks; empty when the file is fit.
template <class Look>
QString Refusal(const QString& path, Look look)
{
    try {
        const QString damage = look();
        return damage.isEmpty() ? QString() : DamagedMessage(path, damage);
    } catch (const ContainerBusyException&) {
        return BusyMessage(path);
    } catch (const IOException& e) {
        return DamagedMessage(path, DamageOf(e));
    }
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
        why = OpenFailureMessage(path, failure);
        return std::nullopt;
    }
    const QString refused = Refusal(path, [&] { return Check(*out.volume, out); });
    if (refused.isEmpty())
        return out;
    why = refused;
    return std::nullopt;
}

QString OpenFailureMessage(const QString& path, const VirtualVolume::OpenFailure& failure)
{
    switch (failure.kind) {
    case VirtualVolume::OpenFailure::Kind::Busy: return BusyMessage(path);
    case VirtualVolume::OpenFailure::Kind::Damaged: return DamagedMessage(path, failure.detail);
    default: return NotValidMessage();
    }
}

QString ChildrenDamage(VirtualVolume& volume, const QStringList& names)
{
    return Refusal(volume.Path(), [&] {
        const VirtualVolume::ReadScope together(volume);
        for (const QString& name : names)
            if (QString missing = MissingData(volume.Child(name)); !missing.isEmpty())
                return missing;
        return QString();
    });
}

std::optional<TimestampData> ReadTimestamps(VirtualVolume& volume, QString* message)
{
    std::optional<TimestampData> data;
    const QString refused = Refusal(volume.Path(), [&] {
        const VirtualVolume::ReadScope together(volume);
        std::optional<VirtualFile> timestamp;
        for (const VirtualFile& child : volume.Children())
            if (IsTimestamp(child))
                timestamp = child;
        return TimestampDamage(timestamp, data);
    });
    if (refused.isEmpty())
        return data;
    if (message)
        *message = refused;
    return std::nullopt;
}

std::optional<MemoryBlock> LoadChannel(const VirtualFile& channel, int64_t displayWidth, uint64_t maxLines,
                                       QString* message)
{
    const QString path = channel.Volume()->Path();
    try {
        const VirtualVolume::ReadScope together(*channel.Volume());
        if (QString missing = MissingData(channel); !missing.isEmpty()) {
            if (message)
                *message = DamagedMessage(path, missing);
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
