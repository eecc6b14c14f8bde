// Linked into every test program: settings, application data and caches that the code under
// test (or Qt itself, such as the file dialog's history) writes go to a folder of the build,
// never into the user's own ~/.config or ~/.local/share. Set before main, so every App, every
// signal-library call and every probe a test starts sees it.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

std::string TestHome()
{
    if (const char* tmp = std::getenv("VANTOREL_TEST_TMP"); tmp && *tmp)
        return std::string(tmp) + "/home";
    std::error_code error;
    const std::filesystem::path system = std::filesystem::temp_directory_path(error);
    return (error ? std::string("/tmp") : system.string()) + "/vantorel-test/home";
}

const bool kTestHomeSet = [] {
    const std::string base = TestHome();
    setenv("XDG_CONFIG_HOME", (base + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (base + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (base + "/cache").c_str(), 1);
    return true;
}();

} // namespace
