/*
 * Tests one band channel driven straight from BandSettings, plus the solo rule and the pre-delay
 * line. BandFixture applies an optional edit to its settings before prepare, then run feeds the
 * signal through process in 480-sample blocks, reading the fixture's settings and the audible flag
 * on every call. A beforeBlock hook lets a test change settings at a block boundary. Results are
 * checked against the dry input bit for bit, against exact zero, against each other, or against a
 * juce DelayLine run sample by sample.
 */
#include "dsp/BandChannel.h"
#include "dsp/vocabulary/SoloRule.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

using namespace vlm;

namespace
{
    // At 48 kHz a 480-sample block is 10 ms, so the switch points the tests use (4800, 9600,
    // 28800) all fall on block starts: 9600 / 480 = 20.
    constexpr double rate = 48000.0;
    constexpr int block = 480;
    // Exact dry or exact zero output is only expected from one full fade after a switch.
    constexpr int fade = 1440;   // 30 ms

    /** A band channel on its own, fed plain settings as the processor would feed them. */
    struct BandFixture
    {
        using Change = std::function<void (BandSettings&)>;

        // The edit runs before prepare, so the band starts at the edited values instead of gliding
        // to them; the width test relies on this.
        explicit BandFixture (int channels = 2, const Change& change = {}) : numChannels (channels)
        {
            if (change)
                change (settings);

            band.prepare ({ rate, (juce::uint32) block, (juce::uint32) channels }, settings);
        }

        /** Runs `in` (left) and `right` (or the same as left) through the band, block by block. */
        std::vector<std::vector<float>> run (const std::vector<float>& in, const std::vector<float>* right = nullptr, bool audible = true,
                                             const std::function<void (int)>& beforeBlock = {})
        {
            // Each output channel starts as a copy of the left input and is processed in place, so
            // a mono fixture ignores right.
            std::vector<std::vector<float>> out ((size_t) numChannels, in);
            if (right != nullptr && numChannels > 1)
                out[1] = *right;

            juce::AudioBuffer<float> buffer (numChannels, block);

            // The last block may be short. setSize with avoidReallocating shrinks the buffer
            // without reallocating, and without keeping or clearing content, because the next
            // lines overwrite it.
            for (int start = 0; start < (int) in.size(); start += block)
            {
                // The hook gets the block's first sample index, so a setting changed there applies
                // from exactly that sample on.
                if (beforeBlock)
                    beforeBlock (start);

                const auto n = std::min (block, (int) in.size() - start);
                buffer.setSize (numChannels, n, false, false, true);
                for (int c = 0; c < numChannels; ++c)
                    std::copy_n (out[(size_t) c].data() + start, n, buffer.getWritePointer (c));

                juce::dsp::AudioBlock<float> view (buffer);
                // settings is passed on every call, so changes the hook makes reach the band at
                // the next block.
                band.process (view, settings, rate, audible);

                for (int c = 0; c < numChannels; ++c)
                    std::copy_n (buffer.getReadPointer (c), n, out[(size_t) c].data() + start);
            }

            return out;
        }

        BandSettings settings;
        BandChannel band;
        int numChannels;
    };

    // Exact float comparison from index from to the end of actual; expected must be at least as
    // long.
    void expectEqualFrom (const std::vector<float>& actual, const std::vector<float>& expected, size_t from)
    {
        for (size_t i = from; i < actual.size(); ++i)
            ASSERT_EQ (actual[i], expected[i]) << "at sample " << i;
    }
}

// With dryWet at zero the output must be bit-identical to the input, even with a 3 s tail that
// could otherwise leak in.
TEST (BandChannel, DryWetZeroLeavesTheBandExactlyDry)
{
    BandFixture f (2,
                   [&] (BandSettings& s)
                   {
        s.dryWet = 0.0f;
        s.decayMs = 3000.0f;
    });
    const auto in = testsignals::noise (9600);
    const auto out = f.run (in);
    expectEqualFrom (out[0], in, 0);
    expectEqualFrom (out[1], in, 0);
}

TEST (BandChannel, ReverbOffFadesToExactlyDryAndTheEnginesKeepRunning)
{
    BandFixture f (2,
                   [&] (BandSettings& s)
                   {
        s.dryWet = 1.0f;
        s.decayMs = 2000.0f;
        s.preDelayMs = 0.0f;
    });
    const auto in = testsignals::noise (48000);
    constexpr int offAt = 9600, onAt = 28800;

    const auto out = f.run (in, nullptr, true,
                            [&] (int start)
                            {
        if (start == offAt)
            f.settings.enabled = 0.0f;
        if (start == onAt)
            f.settings.enabled = 1.0f;
    });

    // Just before the switch the wet signal differs from the input; halfway through the fade it
    // still does.
    EXPECT_NE (out[0][offAt - 1], in[offAt - 1]) << "the reverb is heard while on";
    EXPECT_NE (out[0][offAt + fade / 2], in[offAt + fade / 2]) << "and fades out over 30 ms";
    // From one fade after switching off until switching back on, the output equals the input
    // exactly.
    for (int i = offAt + fade; i < onAt; ++i)
        ASSERT_EQ (out[0][(size_t) i], in[(size_t) i]) << i;

    // Back on: the reverb of what arrived meanwhile fades in at once.
    EXPECT_GT (std::abs (out[0][onAt + fade] - in[onAt + fade]), 0.0f);
}

// Disabled at prepare means no fade-out from a running reverb: exact dry from sample 0.
TEST (BandChannel, ReverbOffAtPrepareIsDryFromTheFirstSample)
{
    BandFixture f (2,
                   [&] (BandSettings& s)
                   {
        s.enabled = 0.0f;
        s.dryWet = 1.0f;
    });
    const auto in = testsignals::noise (2400);
    const auto out = f.run (in);
    expectEqualFrom (out[0], in, 0);
}

TEST (BandChannel, WidthScalesTheReverbsSideSignal)
{
    // The dry band is mono here, so left minus right is the reverb's side signal alone.
    const auto in = testsignals::noise (24000);
    // The right input is silent, so the dry left minus right is the input itself and subtracting
    // it leaves only the reverb's side.
    std::vector<float> silence (in.size(), 0.0f);

    auto sideOf = [&] (float width)
    {
        BandFixture f (2,
                       [&] (BandSettings& s)
                       {
            s.width = width;
            s.dryWet = 1.0f;
            s.decayMs = 1500.0f;
        });
        auto out = f.run (in, &silence);
        std::vector<float> side (in.size());
        for (size_t i = 0; i < in.size(); ++i)
            side[i] = (out[0][i] - out[1][i]) - in[i];   // the dry left-only input removed
        return side;
    };

    // Width 0.5 is the reference: 0 must remove the side and 1 must double it.
    const auto mono = sideOf (0.0f), unchanged = sideOf (0.5f), doubled = sideOf (1.0f);

    // Prepared at its setting, the width holds from the first sample on.
    for (size_t i = 0; i < in.size(); ++i)
    {
        ASSERT_NEAR (mono[i], 0.0f, 1.0e-6f) << i;
        ASSERT_NEAR (doubled[i], 2.0f * unchanged[i], 1.0e-5f) << i;
    }

    // Guards against the checks above passing merely because the side signal is zero.
    EXPECT_GT (testsignals::rms (unchanged.data(), (int) unchanged.size()), 1.0e-3);
}

TEST (BandChannel, SoloFadesTheWholeBandToExactZeroAndBack)
{
    BandFixture f (2, [&] (BandSettings& s) { s.dryWet = 0.5f; });
    const auto in = testsignals::noise (14400);
    bool audible = true;
    std::vector<float> out;

    // audible is passed per block, so run block by block here.
    for (int start = 0; start < (int) in.size(); start += block)
    {
        // Inaudible for samples 4800 to 9599. Each run call gets one 480-sample piece, and the
        // band's state carries over between calls.
        audible = start < 4800 || start >= 9600;
        const std::vector<float> piece (in.begin() + start, in.begin() + start + block);
        auto processed = f.run (piece, nullptr, audible);
        out.insert (out.end(), processed[0].begin(), processed[0].end());
    }

    // Mid-fade the output is still non-zero; after a full fade it is exactly zero; one fade after
    // becoming audible again it is non-zero.
    EXPECT_NE (out[4800 + fade / 2], 0.0f);
    for (int i = 4800 + fade; i < 9600; ++i)
        ASSERT_EQ (out[(size_t) i], 0.0f) << i;
    EXPECT_NE (out[9600 + fade], 0.0f);
}

TEST (BandChannel, MonoBlocksRunEveryStageButWidth)
{
    BandFixture f (1,
                   [&] (BandSettings& s)
                   {
        s.dryWet = 1.0f;
        s.width = 0.0f;
    });
    const auto in = testsignals::noise (9600);
    const auto out = f.run (in);

    ASSERT_EQ (out.size(), 1u);
    double wet = 0.0;
    for (size_t i = 0; i < in.size(); ++i)
    {
        ASSERT_TRUE (std::isfinite (out[0][i]));
        wet += std::abs (out[0][i] - in[i]);
    }
    // Sum of absolute differences over 9600 samples, so any real reverb contribution easily
    // exceeds 1.0.
    EXPECT_GT (wet, 1.0) << "the reverb is added on one channel too";
}

TEST (BandChannel, PreDelayHoldsTheReverbBack)
{
    // An impulse's reverb starts no earlier than the pre-delay.
    for (auto ms : { 0.0f, 20.0f, 120.0f })
    {
        BandFixture f (2,
                       [&] (BandSettings& s)
                       {
            s.preDelayMs = ms;
            s.dryWet = 1.0f;
        });
        std::vector<float> impulse (14400, 0.0f);
        impulse[0] = 1.0f;
        const auto out = f.run (impulse);

        // The scan starts at sample 1, so the impulse itself at sample 0 is not counted.
        size_t first = 1;
        while (first < out[0].size() && out[0][first] == 0.0f)
            ++first;

        // 48 samples per ms at 48 kHz, so 120 ms is 5760 samples; the upper bound allows 400
        // samples, about 8.3 ms, for the first echoes.
        EXPECT_GE ((double) first, ms * 48.0) << ms << " ms";
        EXPECT_LT ((double) first, ms * 48.0 + 400.0) << ms << " ms";   // Room's first echoes follow within ~8 ms
    }
}

TEST (BandChannel, SoloRuleHearsTheSoloedBandsOrAllWhenNoneIs)
{
    using Flags = std::array<bool, 4>;
    // Each case pairs the solo flags with the bands expected to be heard: none soloed means all
    // are heard.
    const std::vector<std::pair<Flags, Flags>> cases {
        { { false, false, false, false }, { true, true, true, true } },
        { { false, true, false, false }, { false, true, false, false } },
        { { true, false, false, true }, { true, false, false, true } },
        { { true, true, true, true }, { true, true, true, true } },
    };

    for (const auto& [soloed, heard] : cases)
        EXPECT_EQ (audibleBands (soloed), heard);
}

TEST (BandChannel, AnIdleBandWakesWhenASettingChangesOrIsNaN)
{
    // Silence until the band goes idle, then the same silence with one setting moved.
    BandFixture f (2,
                   [] (BandSettings& s)
                   {
        // A short 200 ms decay lets two seconds of silence bring the band to idle.
        s.reverbType = 2.0f;
        s.decayMs = 200.0f;
    });
    const std::vector<float> silence (2 * 48000, 0.0f);
    f.run (silence);
    ASSERT_TRUE (f.band.isIdle());
    // An idle, audible band with unchanged settings may stay idle; being soloed away is itself a
    // change.
    EXPECT_TRUE (f.band.canStayIdle (f.settings, true));
    EXPECT_FALSE (f.band.canStayIdle (f.settings, false)) << "soloed away";

    for (auto change : std::initializer_list<void (*) (BandSettings&)> { [] (BandSettings& s) { s.width = 0.7f; }, [] (BandSettings& s)
                                                                         { s.decayMs = std::numeric_limits<float>::quiet_NaN(); } })
    {
        // The edit is made on a copy, so each case is judged against the settings the band went
        // idle with.
        auto moved = f.settings;
        change (moved);
        EXPECT_FALSE (f.band.canStayIdle (moved, true));
    }
}

TEST (PreDelayLine, GivesWhatAPushedAndPoppedJuceDelayLineGives)
{
    // Resting and gliding delays (whole, fractional, zero, the maximum and beyond), blocks of odd
    // sizes and one longer than the line keeps room for, on two channels.
    constexpr int maximumDelay = 12001;
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> expected;
    expected.setMaximumDelayInSamples (maximumDelay);
    expected.prepare ({ 48000.0, 16384, 2 });

    PreDelayLine line;
    line.prepare (maximumDelay, 2);

    const auto input = testsignals::noise (40000, 9);
    std::vector<float> delays (16384);
    int start = 0;

    // 20000 exceeds the line's maximum. The reference clamps it to [0, 12001], so the line must
    // clamp the same way.
    const std::vector<float> restingDelays { 0.0f, 480.0f, 1234.56f, (float) maximumDelay, 20000.0f, 77.25f };
    // These sizes sum to 28354, under the 40000 input samples, so n is never cut short. 13000 is
    // longer than the maximum delay.
    const std::vector<int> blockSizes { 1, 7, 512, 8192, 333, 13000, 4097, 64, 2048, 100 };

    for (size_t k = 0; k < blockSizes.size(); ++k)
    {
        const auto n = std::min (blockSizes[k], (int) input.size() - start);
        // Blocks 3 and 7 glide. For the 8192-sample block 3 the delay runs from 300 to about
        // 3330.7 samples.
        const auto gliding = k % 4 == 3;
        const auto resting = restingDelays[k % restingDelays.size()];

        for (int i = 0; i < n; ++i)
            delays[(size_t) i] = 300.0f + 0.37f * (float) i;

        juce::AudioBuffer<float> buffer (2, n);
        // The right channel is the left times -0.5, so a mix-up between channels shows.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
                buffer.setSample (c, i, input[(size_t) (start + i)] * (c == 0 ? 1.0f : -0.5f));

        juce::AudioBuffer<float> reference (buffer);
        for (int c = 0; c < 2; ++c)
        {
            // Pushing before popping means a zero delay returns the sample just pushed. When
            // gliding, popSample with a delay sets that delay on the reference, where it stays
            // until the next resting block sets one.
            if (! gliding)
                expected.setDelay (juce::jlimit (0.0f, (float) maximumDelay, resting));

            for (int i = 0; i < n; ++i)
            {
                expected.pushSample (c, reference.getSample (c, i));
                reference.setSample (c, i, gliding ? expected.popSample (c, delays[(size_t) i]) : expected.popSample (c));
            }
        }

        juce::dsp::AudioBlock<float> view (buffer);
        // nullptr tells the line to hold the resting delay; the array is given only when gliding.
        line.process (view, resting, gliding ? delays.data() : nullptr);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
                ASSERT_EQ (buffer.getSample (c, i), reference.getSample (c, i)) << "block " << k << ", sample " << i;

        start += n;
    }
}
