/*
 * Finds the program's folders: the user's config and data locations from QStandardPaths, made when
 * missing, and the resource and library folders derived from the executable's folder.
 */
#include "platform/SpecialFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

static FileReference WritableFolder(QStandardPaths::StandardLocation location)
{
    const QString path = QStandardPaths::writableLocation(location);
    if (path.isEmpty())
        return {};
    QDir().mkpath(path);
    return FileReference(path);
}

FileReference PreferencesFolder() { return WritableFolder(QStandardPaths::GenericConfigLocation); }

FileReference ApplicationDataFolder() { return WritableFolder(QStandardPaths::AppDataLocation); }

FileReference ExecutableFolder()
{
    if (QCoreApplication::instance())
        return FileReference(QCoreApplication::applicationDirPath());
    // Before the application object exists, ask the kernel for our own executable.
    return FileReference(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).Parent();
}

FileReference ResourcesFolder()
{
    // The path is not resolved. With the executable in /opt/x/bin this gives
    // /opt/x/bin/../share/vantorel, which the system reads as /opt/x/share/vantorel.
    return FileReference(ExecutableFolder().Path() + QStringLiteral("/../share/vantorel"));
}

FileReference FrameworksFolder() { return FileReference(ExecutableFolder().Path() + QStringLiteral("/../lib")); }
