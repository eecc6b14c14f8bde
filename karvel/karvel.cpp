// The C entry points. Nothing may escape them as a C++ exception: every failure becomes a
// result code and a log line.
#include "karvel.h"

#include "Palette.h"
#include "PixelConverter.h"
#include "SpectrumEngine.h"
#include "SysLog.h"

#include <exception>
#include <new>

using namespace karvel;

namespace {

// Runs an entry point's body. It turns std::bad_alloc into KARVEL_NO_MEMORY and any other
// std::exception into KARVEL_BAD_ARGUMENT, each with a log line that starts with the entry point's
// name.
template <typename F>
int32_t Guarded(const char* name, F&& body)
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        Log().Append(std::string(name) + ": not enough memory");
        return KARVEL_NO_MEMORY;
    } catch (const std::exception& e) {
        Log().Append(std::string(name) + ": " + e.what());
        return KARVEL_BAD_ARGUMENT;
    }
}

// Shared by the three insert_new_data_* functions, which differ only in the sample width; any
// non-zero transform counts as true.
int32_t Insert(const char* name, int32_t fftSize, const void* pairs, int32_t newPairs, int32_t transform,
               SampleWidth width)
{
    return Guarded(name, [&] { return Engine().Insert(fftSize, pairs, newPairs, transform != 0, width); });
}

// Shared by the three load_block_* functions, which also differ only in width.
int32_t Load(const char* name, int32_t slot, int32_t fftSize, const void* pairs, int32_t newPairs,
             SampleWidth width)
{
    return Guarded(name, [&] { return Engine().LoadSlot(slot, fftSize, pairs, newPairs, width); });
}

} // namespace

extern "C" {

int32_t set_up_display_fft(int32_t fftSize, int32_t rate, int32_t continueStream)
{
    // Any non-zero continueStream asks to keep the history, which SetUp grants only when the size
    // is unchanged.
    return Guarded("set_up_display_fft", [&] { return Engine().SetUp(fftSize, rate, continueStream != 0); });
}

int32_t insert_new_data_16_bits(int32_t fftSize, const void* pairs, int32_t newPairs, int32_t transform)
{
    return Insert("insert_new_data_16_bits", fftSize, pairs, newPairs, transform, SampleWidth::Int16);
}

int32_t insert_new_data_24_bits(int32_t fftSize, const void* pairs, int32_t newPairs, int32_t transform)
{
    return Insert("insert_new_data_24_bits", fftSize, pairs, newPairs, transform, SampleWidth::Int24);
}

int32_t insert_new_data_32_bits(int32_t fftSize, const void* pairs, int32_t newPairs, int32_t transform)
{
    return Insert("insert_new_data_32_bits", fftSize, pairs, newPairs, transform, SampleWidth::Float32);
}

int32_t draw_display_dB(int32_t /*reserved*/, int32_t count, int32_t low, int64_t high, int16_t* values,
                        double /*upper*/, double lower, double /*middle*/)
{
    // Only lower reaches the engine, which turns it into the floor level.
    return Guarded("draw_display_dB", [&] { return Engine().Draw(count, low, high, values, lower); });
}

int32_t set_up_block_slots(int32_t slots)
{
    return Guarded("set_up_block_slots", [&] { return Engine().SetUpSlots(slots); });
}

int32_t load_block_16_bits(int32_t slot, int32_t fftSize, const void* pairs, int32_t newPairs)
{
    return Load("load_block_16_bits", slot, fftSize, pairs, newPairs, SampleWidth::Int16);
}

int32_t load_block_24_bits(int32_t slot, int32_t fftSize, const void* pairs, int32_t newPairs)
{
    return Load("load_block_24_bits", slot, fftSize, pairs, newPairs, SampleWidth::Int24);
}

int32_t load_block_32_bits(int32_t slot, int32_t fftSize, const void* pairs, int32_t newPairs)
{
    return Load("load_block_32_bits", slot, fftSize, pairs, newPairs, SampleWidth::Float32);
}

int32_t transform_block(int32_t slot)
{
    // Takes no mutex_, so it runs alongside inserts and loads.
    return Guarded("transform_block", [&] { return Engine().TransformSlot(slot); });
}

int32_t draw_block_dB(int32_t slot, int32_t count, int32_t low, int64_t high, int16_t* values, double /*upper*/,
                      double lower, double /*middle*/)
{
    return Guarded("draw_block_dB", [&] { return Engine().DrawSlot(slot, count, low, high, values, lower); });
}

int32_t convert_dB_to_pixels(void* pixels, int32_t rowBytes, int32_t lines, int32_t width,
                             const int16_t* levels, double upper, double lower)
{
    Picture picture{pixels, rowBytes, lines, width, levels};
    // Checked outside Guarded: a refused picture writes nothing and leaves no log line.
    if (!picture.Valid())
        return KARVEL_BAD_ARGUMENT;
    return Guarded("convert_dB_to_pixels", [&] {
        // Pixels() returns the table by value, so this conversion keeps one palette throughout; a
        // 65536-entry lookup is built on every call.
        PixelConverter(CurrentPalette().Pixels(), upper, lower).ConvertAll(picture);
        return KARVEL_OK;
    });
}

int32_t convert_dB_to_pixels_max_only(void* pixels, int32_t rowBytes, int32_t lines, int32_t width,
                                      const int16_t* levels, int32_t traceWidth, double upper, double lower)
{
    Picture picture{pixels, rowBytes, lines, width, levels};
    if (!picture.Valid())
        return KARVEL_BAD_ARGUMENT;
    return Guarded("convert_dB_to_pixels_max_only", [&] {
        // traceWidth is held within 1 .. width inside ConvertMaxOnly.
        PixelConverter(CurrentPalette().Pixels(), upper, lower).ConvertMaxOnly(picture, traceWidth);
        return KARVEL_OK;
    });
}

int32_t set_color_table(int32_t mode, const uint16_t* third, const uint16_t* second, const uint16_t* first)
{
    // Mode 0 never reads the tables, so they may be null.
    if (mode == 0) {
        CurrentPalette().SetDefault();
        return KARVEL_OK;
    }
    // The log line names only the mode, even when the refusal is for a null table.
    if (mode != 1 || !third || !second || !first) {
        Log().Append("set_color_table refused: mode " + std::to_string(mode));
        return KARVEL_BAD_ARGUMENT;
    }
    CurrentPalette().Set(third, second, first);
    return KARVEL_OK;
}

int64_t get_syslog_text(char* buffer, int64_t capacity)
{
    // A capacity of 0 or less becomes KARVEL_LOG_BUFFER_BYTES; a null buffer gives 0 inside Take.
    return Log().Take(buffer, capacity > 0 ? capacity : KARVEL_LOG_BUFFER_BYTES);
}

} // extern "C"
