/*
 * Finds the library's data folder from the environment alone, trying XDG_DATA_HOME, then HOME,
 * then the password database, and creates folder paths one level at a time.
 */
#include "AppDataFolder.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace karvel {

static std::string HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return {};
}

std::string AppDataFolder()
{
    std::string base;
    // A relative XDG_DATA_HOME is skipped, so the home-based default is used instead.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        base = xdg;
    else if (std::string home = HomeFolder(); !home.empty())
        base = home + "/.local/share";
    else
        return {};
    return base + "/Vantorel";
}

bool MakeFolders(const std::string& path)
{
    if (path.empty())
        return false;
    // Each parent's mkdir result is ignored; only the final mkdir and stat decide, so a path
    // ending in a plain file gives false.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0755);
    if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace karvel
