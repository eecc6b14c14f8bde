// The program's binding of the native signal library (libkarvel.so in the Frameworks folder,
// lib/ beside the executable's bin/). The library is opened once; every call looks its function
// up by name afresh, and a library or function that cannot be bound raises
// FunctionNotFoundException. The functions' meaning, scale and layout: karvel/karvel.h.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

class KarvelLibrary {
public:
    // The library the program ships with.
    static KarvelLibrary& Shared();
    static std::string FrameworksLibraryPath();

    explicit KarvelLibrary(std::string path);
    ~KarvelLibrary();
    KarvelLibrary(const KarvelLibrary&) = delete;
    KarvelLibrary& operator=(const KarvelLibrary&) = delete;

    const std::string& Path() const { return path_; }

    // continueStream: this recording continues the previous one's samples in the same run.
    int32_t set_up_display_fft(int32_t fftSize, int32_t rate, bool continueStream = false);
    // newPairs: the new pairs at the start of pairs; 0 means a whole block of fftSize pairs.
    // transform false: the pairs only join the stream's history (a run the divisor skips).
    int32_t insert_new_data_16_bits(int32_t fftSize, const void* pairs, int32_t newPairs = 0,
                                    bool transform = true);
    int32_t insert_new_data_24_bits(int32_t fftSize, const void* pairs, int32_t newPairs = 0,
                                    bool transform = true);
    int32_t insert_new_data_32_bits(int32_t fftSize, const void* pairs, int32_t newPairs = 0,
                                    bool transform = true);
    // Blocks in flight (karvel.h "Blocks in flight").
    int32_t set_up_block_slots(int32_t slots);
    int32_t load_block_16_bits(int32_t slot, int32_t fftSize, const void* pairs, int32_t newPairs);
    int32_t load_block_24_bits(int32_t slot, int32_t fftSize, const void* pairs, int32_t newPairs);
    int32_t load_block_32_bits(int32_t slot, int32_t fftSize, const void* pairs, int32_t newPairs);
    int32_t transform_block(int32_t slot);
    int32_t draw_block_dB(int32_t slot, int32_t count, int32_t low, int64_t high, int16_t* values, double upper,
                          double lower, double middle = 0.0);
    int32_t draw_display_dB(int32_t reserved, int32_t count, int32_t low, int64_t high, int16_t* values,
                            double upper, double lower, double middle = 0.0);
    int32_t convert_dB_to_pixels(void* pixels, int32_t rowBytes, int32_t lines, int32_t width,
                                 const int16_t* levels, double upper, double lower);
    int32_t convert_dB_to_pixels_max_only(void* pixels, int32_t rowBytes, int32_t lines, int32_t width,
                                          const int16_t* levels, int32_t traceWidth, double upper,
                                          double lower);
    int32_t set_color_table(int32_t mode, const uint16_t* third, const uint16_t* second,
                            const uint16_t* first);
    // capacity 0: the buffer holds KARVEL_LOG_BUFFER_BYTES (1,100,000) bytes.
    int64_t get_syslog_text(char* buffer, int64_t capacity = 0);

private:
    template <typename Function>
    Function* Bind(const char* name);
    void* Handle(const char* name);

    std::string path_;
    std::mutex mutex_;
    std::atomic<void*> handle_{nullptr}; // read without the lock once set: workers bind at every draw
};

// Raises std::runtime_error for a status the run cannot go on after (KARVEL_NOT_READY, a
// draw's floor, is not one).
void CheckLibraryStatus(int32_t status, const char* what);
