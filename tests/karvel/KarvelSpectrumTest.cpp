#include "KarvelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <thread>

using namespace karveltest;

namespace {

class KarvelSpectrum : public ::testing::Test {
protected:
    void SetUp() override { UseTestDataFolder(); }

    // The levels of one whole block of pairs, one value per bin (rate == n, so a bin is 1 Hz).
    static std::vector<int16_t> WholeBlockBins(const Signal& block)
    {
        const auto n = static_cast<int32_t>(block.size());
        EXPECT_EQ(set_up_display_fft(n, n, 0), KARVEL_OK);
        auto bytes = Pack32(block);
        EXPECT_EQ(insert_new_data_32_bits(n, bytes.data(), 0, 1), KARVEL_OK);
        return Draw(n, -n / 2, n / 2);
    }
};

size_t ArgMax(const std::vector<int16_t>& v)
{
    return static_cast<size_t>(std::max_element(v.begin(), v.end()) - v.begin());
}

double MeanPowerDb(const std::vector<int16_t>& v)
{
    double sum = 0;
    for (int16_t x : v)
        sum += std::pow(10.0, Db(x) / 10);
    return 10 * std::log10(sum / double(v.size()));
}

} // namespace

TEST_F(KarvelSpectrum, ToneReadsItsLevelAtItsOffsetAtEveryLength)
{
    const int32_t rate = 1 << 20; // a tone on a multiple of 16 Hz sits on a bin centre at both lengths
    for (int32_t n : {1 << 16, 1 << 20}) {
        SCOPED_TRACE(n);
        auto pairs = Pack16(Tones(size_t(n), rate, {{12352, 0.1}, {-200000, 0.01}}));
        ASSERT_EQ(set_up_display_fft(n, rate, 0), KARVEL_OK);
        ASSERT_EQ(insert_new_data_16_bits(n, pairs.data(), 0, 1), KARVEL_OK);

        auto above = Draw(1000, 12352 - 500, 12352 + 500);
        EXPECT_EQ(ArgMax(above), 500u);
        EXPECT_NEAR(Db(above[500]), -20.0, 0.05);

        // I + jQ: a negative offset lies below the centre, and has no mirror above it.
        auto below = Draw(1000, -200000 - 500, -200000 + 500);
        EXPECT_EQ(ArgMax(below), 500u);
        EXPECT_NEAR(Db(below[500]), -40.0, 0.05);
        auto mirror = Draw(1000, 200000 - 500, 200000 + 500);
        EXPECT_LT(Db(mirror[ArgMax(mirror)]), -100.0);
    }
}

TEST_F(KarvelSpectrum, NoiseFloorFallsThreeDecibelsPerDoubling)
{
    const double power = 1e-4; // -40 dB per pair
    for (int32_t n : {1 << 12, 1 << 16}) {
        SCOPED_TRACE(n);
        Signal noise(static_cast<size_t>(n));
        AddNoise(noise, power);
        auto bins = WholeBlockBins(noise);
        // 4-term Blackman-Harris: equivalent noise bandwidth 2.0045 bins.
        EXPECT_NEAR(MeanPowerDb(bins), 10 * std::log10(2.0045 * power / n), 0.4);
    }
}

TEST_F(KarvelSpectrum, WeakCarrierSixtyDecibelsBelowANeighbourStaysVisible)
{
    const int32_t n = 1 << 16, rate = 96000;
    auto pairs = Pack16(Tones(size_t(n), rate, {{10000, 0.5}, {10300, 0.0005}}));
    ASSERT_EQ(set_up_display_fft(n, rate, 0), KARVEL_OK);
    ASSERT_EQ(insert_new_data_16_bits(n, pairs.data(), 0, 1), KARVEL_OK);

    auto hz = Draw(400, 10000, 10400); // value i is 10000 + i Hz
    auto peakIn = [&hz](int from, int to) {
        return Db(*std::max_element(hz.begin() + (from - 10000), hz.begin() + (to - 10000)));
    };
    EXPECT_NEAR(peakIn(9999 + 1, 10003), -6.0, 1.0);
    EXPECT_NEAR(peakIn(10290, 10310), -66.0, 1.0);
    EXPECT_LT(peakIn(10120, 10180), -90.0); // between the two: window leakage well below the weak one
}

TEST_F(KarvelSpectrum, SixteenTwentyFourAndFloatSamplesOfOneSignalAgree)
{
    const int32_t n = 1 << 13, rate = 48000;
    Signal s = Tones(size_t(n), rate, {{1500, 0.25}, {-7000, 0.7}});
    AddNoise(s, 1e-6);
    auto levels = [&](auto insert, const std::vector<uint8_t>& bytes) {
        EXPECT_EQ(set_up_display_fft(n, rate, 0), KARVEL_OK);
        EXPECT_EQ(insert(n, bytes.data(), 0, 1), KARVEL_OK);
        return Draw(1024, -12000, 12000);
    };
    auto f32 = levels(insert_new_data_32_bits, Pack32(s));
    auto i24 = levels(insert_new_data_24_bits, Pack24(s));
    auto i16 = levels(insert_new_data_16_bits, Pack16(s));

    EXPECT_NEAR(Db(f32[ArgMax(f32)]), 20 * std::log10(0.7), 1.0);
    for (size_t i = 0; i < f32.size(); ++i) {
        EXPECT_NEAR(Db(i24[i]), Db(f32[i]), 0.02) << i;
        EXPECT_NEAR(Db(i16[i]), Db(f32[i]), 0.5) << i;
    }
}

TEST_F(KarvelSpectrum, SpeedUpFftsCoverTheNewestPairsInTimeOrder)
{
    const int32_t n = 4096, hop = 1024;
    Signal stream = Tones(9 * hop, n, {{300, 0.3}});
    AddNoise(stream, 1e-3);
    auto pairs = [&stream](int first, int count) {
        return Signal(stream.begin() + first, stream.begin() + first + count);
    };
    auto withZerosBefore = [n](Signal s) {
        s.insert(s.begin(), size_t(n) - s.size(), {});
        return s;
    };
    const auto startOnlyC0 = WholeBlockBins(withZerosBefore(pairs(0, hop)));
    const auto c1ToC4 = WholeBlockBins(pairs(1 * hop, n));
    const auto c2ToC5 = WholeBlockBins(pairs(2 * hop, n));
    const auto c4ToC7 = WholeBlockBins(pairs(4 * hop, n));
    const auto startOnlyC8 = WholeBlockBins(withZerosBefore(pairs(8 * hop, hop)));

    // Each insert gets exactly hop pairs: a read beyond them is a fault the sanitizer sees.
    auto insertChunk = [&](int k, int transform = 1, bool garbageAfter = false) {
        auto bytes = Pack32(pairs(k * hop, hop));
        if (garbageAfter)
            bytes.resize(bytes.size() + 8 * size_t(n), 0x7F);
        EXPECT_EQ(insert_new_data_32_bits(n, bytes.data(), hop, transform), KARVEL_OK);
        return Draw(n, -n / 2, n / 2);
    };
    ASSERT_EQ(set_up_display_fft(n, n, 0), KARVEL_OK);
    EXPECT_EQ(insertChunk(0), startOnlyC0);
    for (int k = 1; k < 4; ++k)
        insertChunk(k);
    EXPECT_EQ(insertChunk(4, 1, true), c1ToC4);

    ASSERT_EQ(set_up_display_fft(n, n, 1), KARVEL_OK); // the next recording of the same run
    EXPECT_EQ(insertChunk(5), c2ToC5);
    EXPECT_EQ(insertChunk(6, 0), c2ToC5); // a skipped run joins the history only
    EXPECT_EQ(insertChunk(7), c4ToC7);

    ASSERT_EQ(set_up_display_fft(n, n, 0), KARVEL_OK); // a new run starts from zeros
    EXPECT_EQ(insertChunk(8), startOnlyC8);
}

// Blocks loaded into slots in stream order, then transformed and drawn on other threads in
// any order, give what inserts with a transform give one by one: the history, whole blocks and
// skipped runs follow the stream the same way.
TEST_F(KarvelSpectrum, BlocksInSlotsGiveTheSpectraOfTheSameInserts)
{
    const int32_t n = 4096, hop = 1024, slots = 3;
    Signal stream = Tones(12 * hop, n, {{300, 0.3}, {-1200, 0.01}});
    AddNoise(stream, 1e-3);
    const auto bytes = Pack16(stream);
    // Chunk k: its pairs, how many are new (0: a whole block), and whether it makes a line.
    struct Chunk {
        int first, pairs, newPairs;
        bool line;
    };
    const std::vector<Chunk> chunks = {{0, hop, hop, true},  {hop, hop, hop, false}, {2 * hop, hop, hop, true},
                                       {3 * hop, n, 0, true}, {7 * hop, hop, hop, true}, {8 * hop, hop, hop, true},
                                       {9 * hop, hop, hop, true}};
    auto at = [&](const Chunk& c) { return bytes.data() + 4 * size_t(c.first); };

    std::vector<std::vector<int16_t>> expected;
    ASSERT_EQ(set_up_display_fft(n, n, 0), KARVEL_OK);
    for (const Chunk& c : chunks) {
        ASSERT_EQ(insert_new_data_16_bits(n, at(c), c.newPairs, c.line), KARVEL_OK);
        if (c.line)
            expected.push_back(Draw(600, -1500, 1500));
    }

    EXPECT_EQ(load_block_16_bits(0, n, bytes.data(), 0), KARVEL_BAD_ARGUMENT); // no slots yet
    ASSERT_EQ(set_up_display_fft(n, n, 0), KARVEL_OK);
    ASSERT_EQ(set_up_block_slots(slots), KARVEL_OK);
    EXPECT_EQ(load_block_16_bits(slots, n, bytes.data(), 0), KARVEL_BAD_ARGUMENT);
    EXPECT_EQ(set_up_block_slots(0), KARVEL_BAD_ARGUMENT);
    std::vector<std::vector<int16_t>> got(expected.size(), std::vector<int16_t>(600));
    std::vector<std::thread> inFlight;
    size_t line = 0;
    for (const Chunk& c : chunks) {
        if (!c.line) {
            ASSERT_EQ(insert_new_data_16_bits(n, at(c), c.newPairs, 0), KARVEL_OK);
            continue;
        }
        const int32_t slot = int32_t(line % slots);
        if (inFlight.size() == size_t(slots)) { // the slot's last block is drawn before it is loaded again
            inFlight.front().join();
            inFlight.erase(inFlight.begin());
        }
        ASSERT_EQ(load_block_16_bits(slot, n, at(c), c.newPairs), KARVEL_OK);
        inFlight.emplace_back([slot, values = got[line].data()] {
            EXPECT_EQ(transform_block(slot), KARVEL_OK);
            EXPECT_EQ(draw_block_dB(slot, 600, -1500, 1500, values, -50.0, -200.0, 0), KARVEL_OK);
        });
        ++line;
    }
    for (auto& t : inFlight)
        t.join();
    for (size_t k = 0; k < expected.size(); ++k)
        EXPECT_EQ(got[k], expected[k]) << "line " << k;

    // A set-up leaves the slots without a spectrum; a new length drops them.
    ASSERT_EQ(set_up_display_fft(n, n, 1), KARVEL_OK);
    std::vector<int16_t> v(4);
    EXPECT_EQ(draw_block_dB(0, 4, -10, 10, v.data(), 0, -200.0, 0), KARVEL_NOT_READY);
    EXPECT_EQ(v, std::vector<int16_t>(4, -200 * 128));
    ASSERT_EQ(set_up_display_fft(2 * n, n, 0), KARVEL_OK);
    EXPECT_EQ(transform_block(0), KARVEL_BAD_ARGUMENT);
}

TEST_F(KarvelSpectrum, DrawSpansPeakInterpolateAndFloorOutsideTheBand)
{
    const int32_t n = 4096; // rate n: bins 1 Hz apart, band -2048 .. 2047 Hz
    const int16_t floor = -200 * 128;
    auto bins = WholeBlockBins(Tones(size_t(n), n, {{23, 0.1}, {100, 0.1}}));
    ASSERT_NEAR(Db(bins[2048 + 23]), -20.0, 0.05);

    // Ten values of 10 Hz: value 7 stands for 20 Hz and spans 15 .. 25 Hz.
    auto tens = Draw(10, -50, 50);
    EXPECT_NEAR(Db(tens[7]), -20.0, 0.05);
    for (int i : {0, 1, 2, 3, 4, 5, 9})
        EXPECT_LT(Db(tens[i]), -60.0) << i;

    // A span with no bin centre: the level interpolated between its two bins.
    auto fine = Draw(100, 100, 101);
    EXPECT_EQ(fine[0], bins[2048 + 100]);
    EXPECT_NEAR(Db(fine[50]), (Db(bins[2048 + 100]) + Db(bins[2048 + 101])) / 2, 1.0 / 128);
    EXPECT_TRUE(std::is_sorted(fine.rbegin(), fine.rend()));

    struct Case {
        int32_t count, low;
        int64_t high;
        std::vector<bool> isFloor;
    };
    for (const Case& c : std::vector<Case>{
             {4, 3000, 4000, {true, true, true, true}},
             {4, -9000, -5000, {true, true, true, true}},
             {4, 2030, 2070, {false, false, false, true}},   // 2060 +- 5 Hz lies past the last bin
             {2, -2100, -2000, {true, false}},                 // -2050 +- 25 Hz holds the lowest bins
             {3, 100000, int64_t(1) << 40, {false, true, true}}, // the first span holds the whole band
         }) {
        SCOPED_TRACE(c.low);
        auto v = Draw(c.count, c.low, c.high);
        for (int32_t i = 0; i < c.count; ++i)
            EXPECT_EQ(v[i] == floor, c.isFloor[i]) << i;
    }
}

TEST_F(KarvelSpectrum, WithoutSpectrumOrRateEveryValueIsTheFloor)
{
    auto pairs = Pack16(Tones(4096, 4096, {{10, 0.5}}));
    int32_t result = 0;
    ASSERT_EQ(set_up_display_fft(4096, 4096, 0), KARVEL_OK);
    EXPECT_EQ(Draw(8, -100, 100, &result), std::vector<int16_t>(8, -200 * 128));
    EXPECT_EQ(result, KARVEL_NOT_READY);

    EXPECT_EQ(set_up_display_fft(4096, 0, 0), KARVEL_NOT_READY);
    EXPECT_EQ(insert_new_data_16_bits(4096, pairs.data(), 0, 1), KARVEL_OK);
    EXPECT_EQ(Draw(8, -100, 100, &result), std::vector<int16_t>(8, -200 * 128));
    EXPECT_EQ(result, KARVEL_NOT_READY);
}

// The floor is the one level a draw hands out unchanged from its input, so it shows the
// rounding: to the nearest 1/128 dB, halves away from zero, clamped to the level range.
TEST_F(KarvelSpectrum, LevelsRoundHalvesAwayFromZeroAndClamp)
{
    const double below = std::nextafter(0.5, 0.0);
    const struct {
        double x128; // dB x 128
        int16_t level;
    } cases[] = {{0.5, 1},        {-0.5, -1},       {below, 0},         {-below, 0},         {2.5, 3},
                 {-2.5, -3},      {1.4999, 1},      {-1.5001, -2},      {-0.25, 0},          {12799.5, 12800},
                 {-32765.5, -32766}, {-32766.5, -32766}, {-40000, -32766}, {32766.5, 32767}, {32767.49, 32767},
                 {1e300, 32767},  {-1e300, -32766}, {HUGE_VAL, 32767},  {-HUGE_VAL, -32766}, {NAN, -32766}};
    ASSERT_EQ(set_up_display_fft(4096, 0, 0), KARVEL_NOT_READY);
    for (const auto& c : cases) {
        int16_t value = 0;
        draw_display_dB(0, 1, -10, 10, &value, 0, c.x128 / 128, 0);
        EXPECT_EQ(value, c.level) << c.x128;
    }
}

TEST_F(KarvelSpectrum, BadArgumentsAreRefusedWithoutTouchingAnything)
{
    for (int32_t size : {0, -4096, 8, KARVEL_MAX_FFT_SIZE + 1})
        EXPECT_EQ(set_up_display_fft(size, 48000, 0), KARVEL_BAD_ARGUMENT) << size;

    auto pairs = Pack16(Tones(4096, 4096, {{10, 0.5}}));
    ASSERT_EQ(set_up_display_fft(4096, 4096, 0), KARVEL_OK);
    EXPECT_EQ(insert_new_data_16_bits(8192, pairs.data(), 0, 1), KARVEL_BAD_ARGUMENT);
    EXPECT_EQ(insert_new_data_16_bits(4096, nullptr, 0, 1), KARVEL_BAD_ARGUMENT);
    EXPECT_EQ(insert_new_data_16_bits(4096, pairs.data(), -1, 1), KARVEL_BAD_ARGUMENT);

    int16_t value = 123;
    EXPECT_EQ(draw_display_dB(0, 0, -10, 10, &value, 0, -100, 0), KARVEL_BAD_ARGUMENT);
    EXPECT_EQ(draw_display_dB(0, 5, -10, 10, nullptr, 0, -100, 0), KARVEL_BAD_ARGUMENT);
    EXPECT_EQ(value, 123);
}

TEST_F(KarvelSpectrum, GarbageFloatsDoNotPoisonTheSpectrum)
{
    Signal s = Tones(4096, 4096, {{200, 0.5}});
    auto bytes = Pack32(s);
    const float nan = std::nanf(""), inf = INFINITY;
    std::memcpy(bytes.data() + 8 * 100, &nan, 4);
    std::memcpy(bytes.data() + 8 * 200 + 4, &inf, 4);
    ASSERT_EQ(set_up_display_fft(4096, 4096, 0), KARVEL_OK);
    ASSERT_EQ(insert_new_data_32_bits(4096, bytes.data(), 0, 1), KARVEL_OK);
    auto v = Draw(11, 195, 206);
    EXPECT_NEAR(Db(v[5]), -6.0, 0.2);
}

TEST_F(KarvelSpectrum, DrawsAndSetUpsFromTwoThreadsNeverMeetHalfAState)
{
    auto small = Pack16(Tones(4096, 4096, {{10, 0.5}}));
    auto large = Pack16(Tones(8192, 8192, {{10, 0.5}}));
    std::atomic<bool> done{false};
    std::thread drawer([&] {
        while (!done) {
            int32_t result = 0;
            auto v = Draw(64, -100, 100, &result);
            ASSERT_TRUE(result == KARVEL_OK || result == KARVEL_NOT_READY);
        }
    });
    for (int i = 0; i < 60; ++i) {
        bool big = i % 2;
        int32_t n = big ? 8192 : 4096;
        set_up_display_fft(n, n, 0);
        insert_new_data_16_bits(n, (big ? large : small).data(), i % 3 ? 0 : 7, 1);
    }
    done = true;
    drawer.join();
}

TEST_F(KarvelSpectrum, WisdomIsKeptInTheApplicationDataFolder)
{
    namespace fs = std::filesystem;
    const std::string dataHome = std::getenv("XDG_DATA_HOME");
    fs::path base = fs::path(dataHome) / ("wisdom-" + std::to_string(getpid()));
    fs::create_directories(base / "Vantorel");
    fs::path wisdom = base / "Vantorel" / "fftwf-wisdom.txt";
    std::ofstream(wisdom) << "not wisdom at all \x01\x02(((";
    setenv("XDG_DATA_HOME", base.c_str(), 1);

    // A length no other test plans, and a new one on each repeat: a planned length is kept
    // for the life of the process and never measured again.
    static int32_t unplanned = 4104;
    EXPECT_EQ(set_up_display_fft(unplanned, 48000, 0), KARVEL_OK);
    unplanned += 2;
    std::ifstream in(wisdom);
    std::string first;
    in >> first;
    EXPECT_EQ(first.rfind("(fftw-", 0), 0u) << first;
    setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    fs::remove_all(base);
}
