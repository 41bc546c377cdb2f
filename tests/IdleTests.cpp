/*
 * Checks that idle skipping never changes what is heard. Each reverb type index is rendered twice
 * on a burst, a long silence and a second burst: once with skipping on and once with it off. The
 * test requires the skipping run to report idle exactly when its row says so, and the full run
 * never to report it. The two outputs must differ by less than -100 dB relative to the full run's
 * peak.
 */
#include "support/ProcessorFixture.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace vlm;

namespace
{
    constexpr double rate = 48000.0;
    constexpr int block = 512;

    /** A burst, long enough a silence for the tails to die away, a second burst, its tail. */
    std::vector<float> burstSilenceBurst()
    {
        // Converts seconds to samples at 48 kHz, so 0.3 s is 14400 samples.
        const auto seconds = [] (double s) { return (size_t) (s * rate); };
        auto signal = testsignals::noise ((int) seconds (0.3), 1, 0.5f);
        // Pads the first burst with zeros to 4.3 s (206400 samples), giving 4 s of silence.
        signal.resize (seconds (4.3), 0.0f);

        const auto second = testsignals::noise ((int) seconds (0.4), 2, 0.5f);
        signal.insert (signal.end(), second.begin(), second.end());
        // Adds 0.5 s of zeros after the second burst for its tail, making 249600 samples in all.
        signal.resize (signal.size() + seconds (0.5), 0.0f);
        return signal;
    }

    struct Render
    {
        std::vector<std::vector<float>> output;
        bool wentIdle = false;
    };

    Render render (int type, bool skipping, int channels)
    {
        ProcessorFixture f (rate, block, channels);
        // Set before prepare, so the whole render runs in one mode.
        f.processor.setIdleSkipping (skipping);

        for (int b = 0; b < 4; ++b)
        {
            f.set (ParamIDs::band (b, ParamIDs::reverbType), (float) type);
            f.set (ParamIDs::band (b, ParamIDs::decay), 400.0f);
            f.set (ParamIDs::band (b, ParamIDs::dryWet), 1.0f);
        }

        f.prepare();

        Render r;
        // The callback ORs in isIdle at every call, so wentIdle records whether the processor was
        // idle at any point during the run.
        r.output = f.run (burstSilenceBurst(), block, [&] (int) { r.wentIdle |= f.processor.isIdle(); });
        return r;
    }
}

TEST (IdleSkipping, SilenceThenSoundMatchesFullProcessing)
{
    // Gated and Reverse can hide sound behind a silent output, so they never go idle. Had an
    // idle band missed the second burst, the outputs would differ by far more than the limit.
    const struct
    {
        int type;
        int channels;
        bool idles;
    } rows[] {
        { 0, 2, true }, { 1, 2, true }, { 2, 2, true },  { 3, 2, true },  { 4, 2, true },
        { 5, 2, true }, { 6, 2, true }, { 7, 2, false }, { 8, 2, false }, { 0, 1, true },
    };

    for (const auto& row : rows)
    {
        const auto skipped = render (row.type, true, row.channels);
        const auto full = render (row.type, false, row.channels);

        EXPECT_EQ (skipped.wentIdle, row.idles) << "type " << row.type;
        EXPECT_FALSE (full.wentIdle) << "type " << row.type;

        double peak = 0.0, worst = 0.0;

        for (size_t c = 0; c < full.output.size(); ++c)
            for (size_t i = 0; i < full.output[c].size(); ++i)
            {
                peak = std::max (peak, (double) std::abs (full.output[c][i]));
                worst = std::max (worst, (double) std::abs (full.output[c][i] - skipped.output[c][i]));
            }

        // Without a real peak, the ratio below would say nothing.
        ASSERT_GT (peak, 0.1) << "type " << row.type;
        // The 1.0e-30 keeps the logarithm finite when the two outputs are identical. -100 dB means
        // each sample differs by less than 1e-5 of the peak.
        EXPECT_LT (testsignals::decibels (worst / peak + 1.0e-30), -100.0) << "type " << row.type << " channels " << row.channels;
    }
}
