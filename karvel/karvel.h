// libkarvel: the native signal library. Long FFTs over I/Q recordings, one channel's line of
// levels out of the last spectrum, and the waterfall's levels-to-pixels conversion.
//
// C ABI, loaded by name at run time; every function is safe to call from any thread.
// The FFT functions (set_up_display_fft, insert_new_data_*, draw_display_dB and the block
// slots') share one state; the pixel, colour-table and log functions share nothing with it.
//
// ---- Samples ----------------------------------------------------------------------------
// A pair is one I value followed by one Q value, interleaved, in time order (oldest first):
//   16 bits: signed little-endian integers, full scale 32768            (4 bytes a pair)
//   24 bits: signed little-endian integers, full scale 8388608          (6 bytes a pair)
//   32 bits: IEEE-754 little-endian floats, full scale 1.0              (8 bytes a pair)
// All three are brought to the same scale, so one signal reads the same level in any format.
// A non-finite float counts as 0. The sample is I + jQ: positive offsets lie above the centre.
// A two-channel recording is compacted to the chosen pair by the caller; the library always
// receives a single pair stream.
//
// ---- Window and levels (dB scale) ---------------------------------------------------------
// Every FFT block is weighted by a periodic 4-term Blackman-Harris window (highest sidelobe
// -92 dB, coherent gain 0.35875, equivalent noise bandwidth 2.0 bins).
// Level of a bin = 20 log10(|X| / (N * 0.35875)), N the FFT length, with samples at the scale
// above: a full-scale complex sine (amplitude 1.0, i.e. 32768 in 16 bits) centred on a bin
// reads 0 dB. A steady carrier reads the same level at every FFT length; white noise of
// power s (per complex sample, relative to full scale) reads about 10 log10(2 s / N), so the
// noise floor falls 3 dB each time N doubles.
// Levels are handed out as signed 16-bit values, dB x 128, within -32766 .. 32767
// (-255.99 .. +255.99 dB). -32767 and -32768 are never produced (the program marks gap lines
// with -32767).
//
// ---- Sliding blocks (speed-up) ------------------------------------------------------------
// Each insert's FFT covers the newest N pairs of the stream. An insert may bring fewer than N
// new pairs (newPairs): they are appended to the library's history of the stream and the FFT
// runs over the newest N pairs of that history, oldest first; until N pairs have arrived the
// missing older part is zeros. newPairs 0, or N and above, means the buffer holds a whole
// block of N pairs, which replaces the history when the stream keeps one. A stream keeps a
// history from its first insert of fewer than N pairs, or without a transform; one fed whole
// blocks only keeps none (a later insert of fewer pairs starts from zeros again), so a caller
// that slides passes fewer than N pairs from the stream's first insert on. An insert with
// transform 0 only adds its pairs to the history (runs that a divisor leaves out still belong
// to the newest N pairs of the next line) and leaves the last spectrum as it was.
//
// ---- Pixels --------------------------------------------------------------------------------
// A pixel is one native uint32_t 0xFFRRGGBB (bytes B, G, R, 0xFF in memory): QImage's
// Format_RGB32 / Format_ARGB32. Row k of the picture starts rowBytes bytes after row k - 1;
// pixel j of row k is made from level j of line k (levels: lines x width values, line after
// line). A level L (dB) is mapped to an intensity step
//   step = round(1023 * (L - lower) / (upper - lower)), held within 0 .. 1023,
// so levels at or below `lower` get step 0 and levels at or above `upper` step 1023 (with
// upper below lower the scale runs the other way; with upper equal to lower a level at or
// above it gets 1023, any other 0). Gap values (-32767, -255.99 dB) fall to step 0 whenever
// lower lies above them.
//
// ---- Colour table and default palette ------------------------------------------------------
// 1024 intensity steps, each with a red, green and blue level 0 .. 255 (higher levels are held
// at 255). The default palette runs linearly through
//   step 0 black (0,0,0), 256 blue (0,0,255), 512 cyan (0,255,255), 768 yellow (255,255,0),
//   1023 red (255,0,0).
// It is in force until set_color_table mode 1 and again after mode 0.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define KARVEL_API __attribute__((visibility("default")))
#else
#define KARVEL_API
#endif

enum {
    KARVEL_OK = 0,
    KARVEL_BAD_ARGUMENT = -1, // nothing was done
    KARVEL_NO_MEMORY = -2,    // set-up: no FFT state until the next set-up; insert: no spectrum
    KARVEL_NOT_READY = -3     // no set-up (insert) or no spectrum / no sample rate (draw): floor
};

#define KARVEL_MIN_FFT_SIZE 16
#define KARVEL_MAX_FFT_SIZE 33554432
#define KARVEL_LOG_BUFFER_BYTES 1100000

// Prepares the FFT of fftSize points (KARVEL_MIN_FFT_SIZE .. KARVEL_MAX_FFT_SIZE) for samples
// taken at rate pairs per second. Plans are made once per size and kept; FFTW wisdom is kept in
// the application-data folder ($XDG_DATA_HOME, or ~/.local/share, then "/Vantorel"), so a size
// is measured once per machine, without a time limit (up to 4,194,304 points: the first set-up
// of a length may take seconds; longer lengths use FFTW's estimate). The last spectrum is dropped. continueStream non-zero keeps the
// sample history when fftSize is unchanged (the next recording of one run continues the stream);
// 0 starts a new stream whose first blocks are completed with zeros. A rate of 0 or less is
// kept, and every draw then gives the floor (KARVEL_NOT_READY is returned).
KARVEL_API int32_t set_up_display_fft(int32_t fftSize, int32_t rate, int32_t continueStream);

// Takes in newPairs new pairs from the start of `pairs` (see "Sliding blocks": 0 means a whole
// block of fftSize pairs) and, unless transform is 0, keeps their spectrum for the draws that
// follow. Reads exactly newPairs (or fftSize) pairs and nothing beyond. fftSize must be the
// set-up size; another size is refused with KARVEL_BAD_ARGUMENT.
KARVEL_API int32_t insert_new_data_16_bits(int32_t fftSize, const void* pairs, int32_t newPairs,
                                           int32_t transform);
KARVEL_API int32_t insert_new_data_24_bits(int32_t fftSize, const void* pairs, int32_t newPairs,
                                           int32_t transform);
KARVEL_API int32_t insert_new_data_32_bits(int32_t fftSize, const void* pairs, int32_t newPairs,
                                           int32_t transform);

// Writes count levels (int16, dB x 128, see above) of the last spectrum into values[0..count-1].
// low and high are Hz offsets from the recording's centre; value i stands for the frequency
// f_i = low + i * (high - low) / count and covers the span f_i +- (high - low) / count / 2.
// Each value is the peak of the FFT bins whose centres lie in its span; a span holding no bin
// centre takes the level interpolated (in dB) between the two bins around f_i. Spans wholly
// outside the recorded band (-rate/2 .. +rate/2), and every value while there is no spectrum,
// take the floor: `lower` in dB. `upper` does not limit the levels, `reserved` and `middle`
// are not used (callers pass 0 and the middle of the two edges).
KARVEL_API int32_t draw_display_dB(int32_t reserved, int32_t count, int32_t low, int64_t high,
                                   int16_t* values, double upper, double lower, double middle);

// ---- Blocks in flight ------------------------------------------------------------------------
// A run may keep several blocks of one stream in flight: each block slot holds one block of the
// set-up length, loaded in stream order, then transformed and drawn on any thread while later
// blocks are loaded into other slots. Loading follows the stream exactly as an insert with a
// transform does (history, whole blocks, zeros before the stream's start), so a slot's spectrum
// equals the one that insert would have left. One slot is used by one call at a time: loading a
// slot while it is transformed or drawn is the caller's fault. A set-up waits for transforms and
// draws in progress, and leaves every slot without a spectrum.

// Makes `slots` (1 .. 256) block slots of the set-up length, after set_up_display_fft; a slot's
// transform uses an insert's plan, however many slots there are, so the levels are the same.
// KARVEL_NOT_READY without a set-up; KARVEL_NO_MEMORY leaves no slots. A new FFT length drops
// the slots.
KARVEL_API int32_t set_up_block_slots(int32_t slots);

// As insert_new_data_* with a transform, but into `slot` and without transforming it.
KARVEL_API int32_t load_block_16_bits(int32_t slot, int32_t fftSize, const void* pairs, int32_t newPairs);
KARVEL_API int32_t load_block_24_bits(int32_t slot, int32_t fftSize, const void* pairs, int32_t newPairs);
KARVEL_API int32_t load_block_32_bits(int32_t slot, int32_t fftSize, const void* pairs, int32_t newPairs);

// The FFT of the block loaded into slot; its spectrum stays until the slot is loaded again.
KARVEL_API int32_t transform_block(int32_t slot);

// As draw_display_dB, from the spectrum in slot.
KARVEL_API int32_t draw_block_dB(int32_t slot, int32_t count, int32_t low, int64_t high, int16_t* values,
                                 double upper, double lower, double middle);

// Fills rows 0 .. lines-1, width pixels each, of the picture at `pixels` from lines x width
// levels through the colour table (see "Pixels"). Refused (nothing written) when lines or width
// is below 1, rowBytes is below width * 4, or an address is null.
KARVEL_API int32_t convert_dB_to_pixels(void* pixels, int32_t rowBytes, int32_t lines,
                                        int32_t width, const int16_t* levels, double upper,
                                        double lower);

// As convert_dB_to_pixels, but each row shows only its strongest level: a trace traceWidth
// pixels wide (held within 1 .. width), centred on the first position holding the row's
// largest value, in that level's colour; every other pixel takes the colour of step 0.
KARVEL_API int32_t convert_dB_to_pixels_max_only(void* pixels, int32_t rowBytes, int32_t lines,
                                                 int32_t width, const int16_t* levels,
                                                 int32_t traceWidth, double upper, double lower);

// mode 1: the three 1024-entry tables become the palette. They come in the order third, second,
// first component (blue, green, red), each reversed: entry j holds intensity step 1023 - j.
// The library copies them during the call. mode 0: the default palette again (the tables are
// not read and may be null). Any other mode, or a null table in mode 1: KARVEL_BAD_ARGUMENT,
// the palette is left as it was.
KARVEL_API int32_t set_color_table(int32_t mode, const uint16_t* third, const uint16_t* second,
                                   const uint16_t* first);

// Moves the pending log text (UTF-8, lines ended by '\n') into buffer and returns its length
// in bytes; 0 when there is none. Writes at most capacity bytes (capacity 0 or less means
// KARVEL_LOG_BUFFER_BYTES), never splits a UTF-8 character, and adds no terminating 0. Text
// that does not fit stays pending for the next call. A null buffer gives 0.
KARVEL_API int64_t get_syslog_text(char* buffer, int64_t capacity);

#ifdef __cplusplus
}
#endif
