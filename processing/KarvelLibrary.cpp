/*
 * Opens the signal library on first use and binds its functions by name at each call. Handle loads
 * it once per instance, checking an atomic handle before and after taking the mutex, so once it is
 * loaded no caller locks. Bind then clears any pending dlerror, looks up the symbol and casts it
 * to the type karvel.h declares for that function. Each wrapper passes its arguments through,
 * turning bool flags into 1 or 0, and returns the library's status as it is; CheckLibraryStatus
 * turns a failing status into an exception.
 */
#include "processing/KarvelLibrary.h"

#include "karvel/karvel.h"
#include "platform/Exceptions.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <stdexcept>

namespace {

// Cuts the path that /proc/self/exe links to after its last slash, so /opt/app/bin/prog gives
// /opt/app/bin; a failed read or a path without a slash gives ".", and the library is then looked
// for relative to the working directory.
std::string ExecutableFolder()
{
    char buffer[PATH_MAX];
    // readlink writes no terminating NUL; n is the length used below.
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return ".";
    std::string path(buffer, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// dlerror returns null when no error is pending.
std::string LastDlError()
{
    const char* text = dlerror();
    return text ? text : "unknown error";
}

} // namespace

// The function-local static constructs the library once, even when the first calls come from
// several threads.
KarvelLibrary& KarvelLibrary::Shared()
{
    // Never destroyed: the library's state (plans, palette, log) lasts as long as the process.
    static KarvelLibrary& library = *new KarvelLibrary(FrameworksLibraryPath());
    return library;
}

std::string KarvelLibrary::FrameworksLibraryPath()
{
    // From /opt/app/bin this is /opt/app/bin/../lib/libkarvel.so.
    return ExecutableFolder() + "/../lib/libkarvel.so";
}

KarvelLibrary::KarvelLibrary(std::string path) : path_(std::move(path)) {}

// Only a library that was actually opened is closed.
KarvelLibrary::~KarvelLibrary()
{
    if (void* handle = handle_.load())
        dlclose(handle);
}

// name is used only in the error message.
void* KarvelLibrary::Handle(const char* name)
{
    // The acquire load pairs with the release store below, so a thread that sees the handle also
    // sees the loaded library.
    if (void* handle = handle_.load(std::memory_order_acquire))
        return handle;
    std::lock_guard lock(mutex_);
    // Another thread may have loaded the library while this one waited for the lock.
    if (void* handle = handle_.load(std::memory_order_acquire))
        return handle;
    // RTLD_NOW resolves every symbol at load, so an unresolvable one fails here rather than at a
    // later call; RTLD_LOCAL keeps its symbols out of other libraries' lookups.
    void* handle = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
    // A failed load stores nothing, so the next call tries again.
    if (!handle)
        throw FunctionNotFoundException("Function not found: " + std::string(name) + " (cannot load " + path_
                                        + ": " + LastDlError() + ")");
    handle_.store(handle, std::memory_order_release);
    return handle;
}

template <typename Function>
Function* KarvelLibrary::Bind(const char* name)
{
    void* handle = Handle(name);
    // Clears any earlier dlerror text before the lookup.
    dlerror();
    void* symbol = dlsym(handle, name);
    if (!symbol)
        throw FunctionNotFoundException("Function not found: " + std::string(name) + " in " + path_);
    // The cast relies on the symbol having the signature karvel.h declares.
    return reinterpret_cast<Function*>(symbol);
}

int32_t KarvelLibrary::set_up_display_fft(int32_t fftSize, int32_t rate, bool continueStream)
{
    // The library takes the flag as an int.
    return Bind<decltype(::set_up_display_fft)>("set_up_display_fft")(fftSize, rate, continueStream ? 1 : 0);
}

int32_t KarvelLibrary::insert_new_data_16_bits(int32_t fftSize, const void* pairs, int32_t newPairs,
                                               bool transform)
{
    return Bind<decltype(::insert_new_data_16_bits)>("insert_new_data_16_bits")(fftSize, pairs, newPairs,
                                                                                transform ? 1 : 0);
}

int32_t KarvelLibrary::insert_new_data_24_bits(int32_t fftSize, const void* pairs, int32_t newPairs,
                                               bool transform)
{
    return Bind<decltype(::insert_new_data_24_bits)>("insert_new_data_24_bits")(fftSize, pairs, newPairs,
                                                                                transform ? 1 : 0);
}

int32_t KarvelLibrary::insert_new_data_32_bits(int32_t fftSize, const void* pairs, int32_t newPairs,
                                               bool transform)
{
    return Bind<decltype(::insert_new_data_32_bits)>("insert_new_data_32_bits")(fftSize, pairs, newPairs,
                                                                                transform ? 1 : 0);
}

int32_t KarvelLibrary::set_up_block_slots(int32_t slots)
{
    return Bind<decltype(::set_up_block_slots)>("set_up_block_slots")(slots);
}

int32_t KarvelLibrary::load_block_16_bits(int32_t slot, int32_t fftSize, const void* pairs, int32_t newPairs)
{
    return Bind<decltype(::load_block_16_bits)>("load_block_16_bits")(slot, fftSize, pairs, newPairs);
}

int32_t KarvelLibrary::load_block_24_bits(int32_t slot, int32_t fftSize, const void* pairs, int32_t newPairs)
{
    return Bind<decltype(::load_block_24_bits)>("load_block_24_bits")(slot, fftSize, pairs, newPairs);
}

int32_t KarvelLibrary::load_block_32_bits(int32_t slot, int32_t fftSize, const void* pairs, int32_t newPairs)
{
    return Bind<decltype(::load_block_32_bits)>("load_block_32_bits")(slot, fftSize, pairs, newPairs);
}

int32_t KarvelLibrary::transform_block(int32_t slot)
{
    return Bind<decltype(::transform_block)>("transform_block")(slot);
}

int32_t KarvelLibrary::draw_block_dB(int32_t slot, int32_t count, int32_t low, int64_t high, int16_t* values,
                                     double upper, double lower, double middle)
{
    return Bind<decltype(::draw_block_dB)>("draw_block_dB")(slot, count, low, high, values, upper, lower, middle);
}

int32_t KarvelLibrary::draw_display_dB(int32_t reserved, int32_t count, int32_t low, int64_t high,
                                       int16_t* values, double upper, double lower, double middle)
{
    return Bind<decltype(::draw_display_dB)>("draw_display_dB")(reserved, count, low, high, values, upper,
                                                                lower, middle);
}

int32_t KarvelLibrary::convert_dB_to_pixels(void* pixels, int32_t rowBytes, int32_t lines, int32_t width,
                                            const int16_t* levels, double upper, double lower)
{
    return Bind<decltype(::convert_dB_to_pixels)>("convert_dB_to_pixels")(pixels, rowBytes, lines, width,
                                                                          levels, upper, lower);
}

int32_t KarvelLibrary::convert_dB_to_pixels_max_only(void* pixels, int32_t rowBytes, int32_t lines,
                                                     int32_t width, const int16_t* levels, int32_t traceWidth,
                                                     double upper, double lower)
{
    return Bind<decltype(::convert_dB_to_pixels_max_only)>("convert_dB_to_pixels_max_only")(
        pixels, rowBytes, lines, width, levels, traceWidth, upper, lower);
}

int32_t KarvelLibrary::set_color_table(int32_t mode, const uint16_t* third, const uint16_t* second,
                                       const uint16_t* first)
{
    return Bind<decltype(::set_color_table)>("set_color_table")(mode, third, second, first);
}

int64_t KarvelLibrary::get_syslog_text(char* buffer, int64_t capacity)
{
    return Bind<decltype(::get_syslog_text)>("get_syslog_text")(buffer, capacity);
}

// Non-negative statuses and KARVEL_NOT_READY pass; status -3 for "16-bit samples" throws "The
// signal library refused 16-bit samples (status -3)".
void CheckLibraryStatus(int32_t status, const char* what)
{
    if (status < 0 && status != KARVEL_NOT_READY)
        throw std::runtime_error(std::string("The signal library refused ") + what + " (status "
                                 + std::to_string(status) + ")");
}
