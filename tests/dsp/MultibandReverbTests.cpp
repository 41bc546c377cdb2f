/*
 * Tests the multiband reverb path against a mono crossover network whose four bands are summed
 * sample by sample, which is what the path should produce when every band is fully dry.
 * PathFixture holds one path and the settings it was prepared with, and feeds a signal through in
 * blocks. Before each block an optional hook may edit the same settings, so a change lands exactly
 * on a block boundary. The tests check split-frequency limiting, the 30 ms crossover glide and the
 * 20 ms gain ramps, solo fades, preparing at non-default settings, non-finite input, and when the
 * path reports itself idle.
 */
#include "dsp/MultibandReverb.h"
#include "support/CrossoverBands.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vlm;

namespace
{
    // At this rate 30 ms is 1440 samples and 20 ms is 960, the step counts the glide tests
    // rebuild.
    constexpr double rate = 48000.0;

    /** Every band's Dry/Wet at 0: the output is then the crossover's sum, gains and solo aside. */
    MultibandSettings dryOnly()
    {
        MultibandSettings settings;
        for (auto& band : settings.bands)
            band.dryWet = 0.0f;
        return settings;
    }

    /** The path on its own, prepared at `settings` and fed plain settings block by block. */
    struct PathFixture
    {
        using Change = std::function<void (int start, MultibandSettings&)>;

        // The path is prepared with the very settings the fixture keeps, so solo flags or
        // algorithms passed in are in force from the first sample rather than faded to.
        explicit PathFixture (MultibandSettings initial = dryOnly(), int channels = 2, double sampleRate = rate, int block = 512) :
            settings (initial), numChannels (channels), blockSize (block)
        {
            path.prepare ({ sampleRate, (juce::uint32) block, (juce::uint32) channels }, settings);
        }

        /** `input` on every channel, in prepared-size blocks; `beforeBlock` may change the settings. */
        std::vector<std::vector<float>> run (const std::vector<float>& input, const Change& beforeBlock = {})
        {
            // The output doubles as the input store: each block is copied out of it, processed,
            // then written back over the same span.
            std::vector<std::vector<float>> out ((size_t) numChannels, input);
            juce::AudioBuffer<float> buffer (numChannels, blockSize);

            // The last block may be short: 6000 samples in 512-sample blocks is eleven full blocks
            // and one of 368.
            for (int start = 0; start < (int) input.size(); start += blockSize)
            {
                // The hook gets the block's first sample index, so tests pick change points that
                // are multiples of the block size, such as 1024 with 512 or 4800 with 480.
                if (beforeBlock)
                    beforeBlock (start, settings);

                const auto n = std::min (blockSize, (int) input.size() - start);
                // Shrinks the buffer for a short last block without reallocating; contents are not
                // kept because the copy below overwrites them.
                buffer.setSize (numChannels, n, false, false, true);
                for (int c = 0; c < numChannels; ++c)
                    std::copy_n (out[(size_t) c].data() + start, n, buffer.getWritePointer (c));

                path.process (buffer, numChannels, settings);

                for (int c = 0; c < numChannels; ++c)
                    std::copy_n (buffer.getReadPointer (c), n, out[(size_t) c].data() + start);
            }

            return out;
        }

        // Mutable by the hooks and directly by tests between runs; the path sees it on every
        // process call.
        MultibandSettings settings;
        MultibandReverb path;
        int numChannels, blockSize;
    };

    /** The crossover's four bands summed, with the split frequencies given per sample. */
    std::vector<float> crossoverSum (const std::vector<float>& in, double sampleRate,
                                     const std::function<std::array<float, 3> (int)>& splitsAt)
    {
        // A fresh single-channel network, so no state from another run leaks into the expected
        // signal.
        CrossoverNetwork network;
        network.prepare ({ sampleRate, 512, 1 });
        std::vector<float> out (in.size());

        for (size_t i = 0; i < in.size(); ++i)
        {
            const auto f = splitsAt ((int) i);
            // Set every sample so that a per-sample glide, as in the crossover test, can be
            // replayed exactly.
            network.setSplitFrequencies (f[0], f[1], f[2]);
            float bands[4];
            network.processSample (0, in[i], bands);
            out[i] = bands[0] + bands[1] + bands[2] + bands[3];
        }

        return out;
    }

    std::vector<float> crossoverSum (const std::vector<float>& in, double sampleRate,
                                     std::array<float, 3> splits = { 200.0f, 1000.0f, 5000.0f })
    {
        // The default splits are the ones the dry-only tests compare against; a constant lambda
        // feeds the per-sample overload.
        return crossoverSum (in, sampleRate, [splits] (int) { return splits; });
    }

    void expectClose (const std::vector<float>& actual, const std::vector<float>& expected, float tolerance, size_t from = 0)
    {
        // ASSERT stops at the first mismatch and names its sample, instead of flooding the log.
        ASSERT_EQ (actual.size(), expected.size());
        for (size_t i = from; i < actual.size(); ++i)
            ASSERT_NEAR (actual[i], expected[i], tolerance) << "at sample " << i;
    }
}

// The rows show the limits: each split is held between 20 Hz and 0.49 fs, and each is at least
// 1.05 times the one below. For example, 500, 400, 300 becomes 500, 525 and 551.25. At 44.1 kHz
// the ceiling is 21609, so 20000 gives 20000, 21000 and then a capped 21609. At 8 kHz, 5000 is
// capped to 3920.
TEST (MultibandReverb, SplitFrequencyLimiting)
{
    struct Case
    {
        float r1, r2, r3;
        double rate;
        float f1, f2, f3;
    };
    const Case cases[] {
        { 500.0f, 400.0f, 300.0f, 48000.0, 500.0f, 525.0f, 551.25f },
        { 22000.0f, 22000.0f, 22000.0f, 44100.0, 21609.0f, 21609.0f, 21609.0f },
        { 20000.0f, 20000.0f, 20000.0f, 44100.0, 20000.0f, 21000.0f, 21609.0f },
        { 5.0f, 5.0f, 5.0f, 48000.0, 20.0f, 21.0f, 22.05f },
        { 200.0f, 1000.0f, 5000.0f, 8000.0, 200.0f, 1000.0f, 3920.0f },
        { 200.0f, 1000.0f, 5000.0f, 48000.0, 200.0f, 1000.0f, 5000.0f },
    };

    for (const auto& c : cases)
    {
        const auto f = MultibandReverb::limitSplitFrequencies (c.r1, c.r2, c.r3, c.rate);
        EXPECT_FLOAT_EQ (f[0], c.f1);
        EXPECT_FLOAT_EQ (f[1], c.f2);
        EXPECT_FLOAT_EQ (f[2], c.f3);
    }
}

TEST (MultibandReverb, DryBandsSumToTheFlatCrossoverSum)
{
    // Stereo and mono, and splits out of order, which the path limits before use.
    const struct
    {
        int channels;
        double sampleRate;
        std::array<float, 3> raw, used;
    } rows[] {
        { 2, 48000.0, { 200.0f, 1000.0f, 5000.0f }, { 200.0f, 1000.0f, 5000.0f } },
        { 1, 44100.0, { 200.0f, 1000.0f, 5000.0f }, { 200.0f, 1000.0f, 5000.0f } },
        { 2, 48000.0, { 500.0f, 400.0f, 300.0f }, { 500.0f, 525.0f, 551.25f } },
    };

    const auto in = testsignals::noise (6000);

    for (const auto& row : rows)
    {
        auto settings = dryOnly();
        settings.crossoverHz = row.raw;
        // Block size 500 divides 6000 evenly, so every block is full; with all bands dry each
        // channel must match the crossover within 1e-6.
        PathFixture f (settings, row.channels, row.sampleRate, 500);
        const auto out = f.run (in);

        // The expected signal uses the limited splits, so out-of-order input is checked against
        // what the path actually applies.
        const auto expected = crossoverSum (in, row.sampleRate, row.used);
        for (const auto& channel : out)
            expectClose (channel, expected, 1.0e-6f);
    }
}

TEST (MultibandReverb, CrossoverChangeGlidesThatSplitOnlyOver30ms)
{
    PathFixture f;
    const auto in = testsignals::noise (6000);
    constexpr int changeAt = 1024;
    // The starting splits come from the fixture's own settings, which are the dry-only defaults.
    const auto before = f.settings.crossoverHz;

    const auto out = f.run (in,
                            [] (int start, MultibandSettings& s)
                            {
        if (start == changeAt)
            s.crossoverHz[1] = 2000.0f;
    });

    // The same glide, built independently: multiplicative, floor(0.03 fs) = 1440 steps.
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> glide;
    // 1440 steps is 0.03 × 48000.
    glide.reset (1440);
    glide.setCurrentAndTargetValue (before[1]);
    std::vector<float> f2 (in.size(), before[1]);
    glide.setTargetValue (2000.0f);
    // Samples before the change stay at the old split; from changeAt on, each sample takes the
    // next glide value.
    for (size_t i = changeAt; i < f2.size(); ++i)
        f2[i] = glide.getNextValue();

    EXPECT_NEAR (f2[changeAt + 719], 1000.0f * std::sqrt (2.0f), 0.05f);   // geometric halfway after 720 steps
    EXPECT_FLOAT_EQ (f2.back(), 2000.0f);

    // Only split 1 moves, so matching at 1e-6 shows the other two splits are untouched and the
    // glide starts on the change sample.
    const auto expected = crossoverSum (in, rate, [&] (int i) { return std::array<float, 3> { before[0], f2[(size_t) i], before[2] }; });
    expectClose (out[0], expected, 1.0e-6f);
}

TEST (MultibandReverb, GainStagesRampLinearlyOver20ms)
{
    constexpr int changeAt = 4800;   // the crossover's allpasses have settled on DC by then
    // DC at 0.25 for 0.2 s; a level signal makes a gain ramp easy to read off the output.
    const std::vector<float> dc (9600, 0.25f);

    // The same 960-step linear ramp, built independently.
    juce::SmoothedValue<float> ramp;
    // 960 steps is 0.02 × 48000; -24 dB is a gain of about 0.063.
    ramp.reset (960);
    ramp.setCurrentAndTargetValue (1.0f);
    ramp.setTargetValue (juce::Decibels::decibelsToGain (-24.0f));
    std::vector<float> gain (dc.size(), 1.0f);
    for (size_t i = changeAt; i < gain.size(); ++i)
        gain[i] = ramp.getNextValue();

    // A pointer to member lets one run change either gain field to -24 dB at the same sample.
    auto runWithChange = [&] (float MultibandSettings::*gainDb)
    {
        // Blocks of 480 put changeAt at the start of the eleventh block.
        PathFixture f (dryOnly(), 2, rate, 480);
        return f.run (dc,
                      [&] (int start, MultibandSettings& s)
                      {
            if (start == changeAt)
                s.*gainDb = -24.0f;
        });
    };

    // Output gain: the last stage, so the ramp shows directly.
    const auto out = runWithChange (&MultibandSettings::outputGainDb);
    // Checking from ten samples before the change also proves nothing moves early; the right
    // channel is used.
    for (size_t i = changeAt - 10; i < gain.size(); ++i)
        ASSERT_NEAR (out[1][i], 0.25f * gain[i], 1.0e-5f) << "at sample " << i;

    // Input gain: the ramped input then passes the crossover.
    std::vector<float> ramped (dc.size());
    for (size_t i = 0; i < dc.size(); ++i)
        ramped[i] = dc[i] * gain[i];

    // Input gain acts before the crossover, so the expected signal is the crossover sum of the
    // ramped DC.
    expectClose (runWithChange (&MultibandSettings::inputGainDb)[0], crossoverSum (ramped, rate), 1.0e-5f);
}

TEST (MultibandReverb, SoloLetsOnlySoloedBandsThrough)
{
    const auto in = testsignals::noise (9600);

    CrossoverNetwork network;
    network.prepare ({ rate, 512, 1 });
    network.setSplitFrequencies (200.0f, 1000.0f, 5000.0f);
    // bands[b][i] is band b's output at sample i, from the same splits the dry path uses.
    const auto bands = splitIntoBands (network, in);

    // Soloed while playing: after the 30 ms fade only the soloed bands remain (all when none is).
    const std::vector<std::vector<int>> soloSets { { 2 }, { 1, 2 }, {} };

    for (const auto& soloed : soloSets)
    {
        PathFixture f (dryOnly(), 2, rate, 480);
        const auto out = f.run (in,
                                [&] (int start, MultibandSettings& s)
                                {
            // Solo is switched on at the start of the second 480-sample block.
            if (start == 480)
                for (auto b : soloed)
                    s.soloed[(size_t) b] = true;
        });

        // Comparison begins 1440 samples (30 ms) after the change, once the solo fade has
        // finished.
        for (size_t i = 480 + 1440; i < in.size(); ++i)
        {
            float expected = 0.0f;
            for (int b = 0; b < 4; ++b)
                if (soloed.empty() || std::find (soloed.begin(), soloed.end(), b) != soloed.end())
                    expected += bands[(size_t) b][i];

            ASSERT_NEAR (out[0][i], expected, 1.0e-6f) << "sample " << i << ", " << soloed.size() << " soloed";
        }
    }
}

TEST (MultibandReverb, PreparesEachBandAtItsSettings)
{
    // Prepared soloed, on their algorithms: no fade in from the defaults, no switch from Room.
    auto settings = dryOnly();
    // Bands 0 and 3 start on other algorithms; bands 1 and 2 keep index 0, as the expected list
    // shows.
    settings.bands[0].reverbType = 2.0f;
    settings.bands[3].reverbType = 8.0f;
    settings.soloed[1] = true;

    PathFixture f (settings);
    const auto in = testsignals::noise (1024);
    const auto out = f.run (in);

    const std::array<int, 4> expected { 2, 0, 0, 8 };
    for (int b = 0; b < 4; ++b)
    {
        const auto& slot = f.path.getBand (b).getSlot();
        EXPECT_EQ (slot.getActiveIndex(), expected[(size_t) b]) << "band " << b;
        // A slot still switching would mean it was prepared at the default algorithm and is fading
        // to the set one.
        EXPECT_FALSE (slot.isSwitching()) << "band " << b << " fades in from another algorithm";
    }

    CrossoverNetwork network;
    network.prepare ({ rate, 512, 1 });
    network.setSplitFrequencies (200.0f, 1000.0f, 5000.0f);
    // Only band 1 is soloed and all bands are dry, so from the first sample the output is band 1
    // alone, with no fade from unsoloed.
    expectClose (out[0], splitIntoBands (network, in)[1], 1.0e-6f);
}

TEST (MultibandReverb, NonFiniteInputDoesNotPoisonTheCrossover)
{
    for (auto bad :
         { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() })
    {
        PathFixture fixture, reference;
        auto in = testsignals::noise (4096);
        auto clean = in;
        // The reference run gets a zero in place of the bad sample; exact equality shows the
        // non-finite value acts as silence and leaves no lasting state.
        in[1000] = bad;
        clean[1000] = 0.0f;

        EXPECT_EQ (fixture.run (in), reference.run (clean)) << bad;
    }
}

TEST (MultibandReverb, SilenceGoesIdleAndAnyChangeWakesIt)
{
    // Plain defaults, not dry-only, so the bands' reverbs are running while the path decides
    // whether to idle.
    MultibandSettings settings;
    PathFixture f (settings);
    // Three seconds of silence, 144000 samples, long enough for the default tails to die out.
    const std::vector<float> silence ((size_t) (3.0 * rate), 0.0f);
    const std::vector<float> block (512, 0.0f);   // one block

    f.run (silence);
    // ASSERT because every later check assumes the path starts idle.
    ASSERT_TRUE (f.path.isIdle());

    // The gains and crossover glide outside the bands, whose silent input stays silent.
    const struct
    {
        const char* what;
        std::function<void (MultibandSettings&)> change;
        bool wakes;
    } changes[] {
        { "size", [] (MultibandSettings& s) { s.bands[2].size = 0.8f; }, true },
        { "solo", [] (MultibandSettings& s) { s.soloed[0] = true; }, true },
        { "algorithm", [] (MultibandSettings& s) { s.bands[3].reverbType = 2.0f; }, true },
        { "input gain", [] (MultibandSettings& s) { s.inputGainDb = 6.0f; }, false },
        { "crossover", [] (MultibandSettings& s) { s.crossoverHz[1] = 2000.0f; }, false },
    };

    // Changes build on one another in the fixture's settings; after each, one silent block shows
    // whether it woke the path, then silence returns it to idle.
    for (const auto& c : changes)
    {
        c.change (f.settings);
        f.run (block);
        // Changes inside a band wake the path; input gain and crossover changes do not, since
        // silence scaled or split is still silence.
        EXPECT_EQ (f.path.isIdle(), ! c.wakes) << c.what;

        f.run (silence);
        EXPECT_TRUE (f.path.isIdle()) << c.what;
    }

    // An input below the floor keeps it idle and comes out as silence; anything above wakes it.
    EXPECT_EQ (f.run (std::vector<float> (512, 1.0e-9f))[0], block);
    EXPECT_TRUE (f.path.isIdle());
    f.run (std::vector<float> (512, 1.0e-4f));
    EXPECT_FALSE (f.path.isIdle());

    // With skipping off the same silence never goes idle.
    PathFixture full (settings);
    // With skipping off the path never reports idle, even after the same three seconds of silence.
    full.path.setIdleSkipping (false);
    full.run (silence);
    EXPECT_FALSE (full.path.isIdle());
}
