// Spring, Reverse, Gated and Shimmer: the behaviour that makes each of them what it is.

#include "dsp/engines/GatedReverbEngine.h"
#include "dsp/engines/ReverseReverbEngine.h"
#include "dsp/engines/ShimmerReverbEngine.h"
#include "dsp/engines/SpringReverbEngine.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

using namespace vlm;

namespace
{
    // Every expected sample count below is worked out at this rate: the 2574-sample spring loop,
    // the 14400-sample reverse window and the 2880-sample gate hold.
    constexpr double rate = 48000.0;

    // Returns the concrete engine type rather than the interface, so tests can call that type's
    // own getters (loop lengths, gate gain, window length) as well as IReverbEngine's methods.
    template <typename Engine>
    std::unique_ptr<Engine> prepared (int channels = 2, int block = 512)
    {
        auto engine = std::make_unique<Engine>();
        engine->prepare ({ rate, (juce::uint32) block, (juce::uint32) channels });
        return engine;
    }

    /** Runs a mono signal through both channels of an engine; returns the left output. */
    std::vector<float> run (IReverbEngine& engine, const std::vector<float>& in, int channels = 2,
                            const std::function<void (int)>& perSample = {})
    {
        std::vector<float> out (in.size());
        juce::AudioBuffer<float> buffer (channels, 1);
        // With a per-sample callback the buffer holds one sample, so the callback sees the
        // engine's state after each sample and the start it receives is that sample's index.
        // Without one, 512-sample blocks keep long runs quick.
        const auto block = perSample ? 1 : 512;
        buffer.setSize (channels, block);

        for (size_t start = 0; start < in.size(); start += (size_t) block)
        {
            // The last block may be short: 5000 samples give nine full blocks and then 392.
            const auto n = (int) std::min ((size_t) block, in.size() - start);
            // The buffer shrinks for the short last block without reallocating. Its contents need
            // not be kept because every channel is overwritten next.
            buffer.setSize (channels, n, false, false, true);
            // Every channel gets the same mono samples, so stereo engines see equal channels.
            for (int c = 0; c < channels; ++c)
                std::copy_n (in.begin() + (long) start, n, buffer.getWritePointer (c));

            juce::dsp::AudioBlock<float> view (buffer);
            engine.process (view);
            // Only the left channel is returned; the other channels are processed but discarded.
            std::copy_n (buffer.getReadPointer (0), n, out.begin() + (long) start);

            if (perSample)
                perSample ((int) start);
        }

        return out;
    }

    // Takes 2^15 = 32768 samples starting at from, so the signal must be at least from + 32768
    // long, applies a Hann window, and returns in dB the largest magnitude within ±2 % of hz. Bins
    // are 48000 / 32768 ≈ 1.465 Hz wide, so for 880 Hz the search runs over bins 588 to 612.
    double bandLevel (const std::vector<float>& signal, size_t from, double hz)
    {
        constexpr int order = 15;
        std::vector<float> window (signal.begin() + (long) from, signal.begin() + (long) from + (1 << order));
        juce::dsp::WindowingFunction<float> hann ((size_t) window.size(), juce::dsp::WindowingFunction<float>::hann, false);
        hann.multiplyWithWindowingTable (window.data(), window.size());
        const auto spectrum = testsignals::magnitudeSpectrum (window, order);

        // The strongest bin within 2 % of hz.
        const auto binHz = rate / (1 << order);
        float peak = 0.0f;
        for (auto bin = (size_t) (hz * 0.98 / binHz); bin <= (size_t) (hz * 1.02 / binHz); ++bin)
            peak = std::max (peak, spectrum[bin]);
        // The tiny offset keeps the decibel value finite when the band is exactly silent.
        return testsignals::decibels (peak + 1.0e-12);
    }
}

// At size 0.5 the first loop is 2574 samples long (53.6 ms). With a 1 s decay each pass loses 60
// dB × 0.0536 ≈ 3.2 dB, which gives a gain of 10^(-3·2574/48000) ≈ 0.690. Full damping sets a
// one-pole coefficient for a 1200 Hz corner: exp(-2π·1200/48000) ≈ 0.855.
TEST (SpringEngine, LengthsGainsAndDamping)
{
    auto spring = prepared<SpringReverbEngine>();
    spring->setSize (0.5f);
    spring->setDecay (1.0f);

    EXPECT_NEAR (spring->getLoop (0).length, 2574.0f, 0.01f);
    EXPECT_NEAR (spring->getLoop (1).length, 2854.8f, 0.01f);
    EXPECT_NEAR (spring->getGain (0), std::pow (10.0, -3.0 * 2574.0 / 48000.0), 1.0e-6);
    EXPECT_NEAR (spring->getGain (0), 0.690, 1.0e-3);

    spring->setDamping (1.0f);
    EXPECT_NEAR (spring->getDampingCoefficient(), std::exp (-2.0 * juce::MathConstants<double>::pi * 1200.0 / rate), 1.0e-6);
}

// A 10 s decay with no damping gives the loop the most feedback it can have. A full-scale square
// wave that flips every 120 samples (200 Hz) for three seconds must still never take the left
// output beyond the bound.
TEST (SpringEngine, FullScaleInputCannotRunAway)
{
    auto spring = prepared<SpringReverbEngine>();
    spring->setDecay (10.0f);
    spring->setDamping (0.0f);

    std::vector<float> square ((size_t) rate * 3);
    for (size_t i = 0; i < square.size(); ++i)
        square[i] = (i / 120) % 2 == 0 ? 1.0f : -1.0f;

    for (auto y : run (*spring, square))
        ASSERT_LE (std::abs (y), 0.8333334f);
}

TEST (SpringEngine, RepeatsEveryLoopLength)
{
    auto spring = prepared<SpringReverbEngine>();
    spring->setSize (0.5f);
    spring->setDecay (2.0f);

    // Half a second of response to a single unit impulse.
    std::vector<float> impulse ((size_t) rate / 2, 0.0f);
    impulse[0] = 1.0f;
    const auto out = run (*spring, impulse);

    // Nothing comes back before the first pass round the loop; after it, the response repeats
    // with the loop's period (its autocorrelation peaks at the length, give or take the wobble).
    for (int i = 0; i < 2570; ++i)
        ASSERT_EQ (out[(size_t) i], 0.0f) << i;
    // The first return, between samples 2570 and 3000, must be clearly above zero.
    EXPECT_GT (std::abs (*std::max_element (out.begin() + 2570, out.begin() + 3000,
                                            [] (float x, float y) { return std::abs (x) < std::abs (y); })),
               1.0e-4f);

    // Autocorrelation taken from sample 2500 on, over lags 1000 to 4999. The strongest lag should
    // be the loop period, within 10 samples of 2574.
    int bestLag = 0;
    double best = 0.0;
    for (int lag = 1000; lag < 5000; ++lag)
    {
        double sum = 0.0;
        for (size_t i = 2500; i + (size_t) lag < out.size(); ++i)
            sum += (double) out[i] * out[i + (size_t) lag];
        if (sum > best)
        {
            best = sum;
            bestLag = lag;
        }
    }
    EXPECT_NEAR (bestLag, 2574, 10);
}

// Window length runs from 14400 samples (300 ms) at size 0 to 43200 (900 ms) at size 1. With 900
// ms windows and a 0.05 s decay the feedback gain is below 1e-30. At size 0 with a 10 s decay it
// stops at 0.68. Full damping gives a blend of 0.85.
TEST (ReverseEngine, WindowsAndFeedbackGain)
{
    auto reverse = prepared<ReverseReverbEngine>();

    reverse->setSize (0.0f);
    EXPECT_EQ (reverse->getNextWindowLength(), 14400);
    reverse->setSize (1.0f);
    EXPECT_EQ (reverse->getNextWindowLength(), 43200);

    reverse->setDecay (0.05f);
    EXPECT_LT (reverse->getFeedbackGain(), 1.0e-30f) << "900 ms windows, 0.05 s: in effect no feedback";
    reverse->setSize (0.0f);
    reverse->setDecay (10.0f);
    EXPECT_FLOAT_EQ (reverse->getFeedbackGain(), 0.68f) << "capped whatever the Decay";

    reverse->setDamping (1.0f);
    EXPECT_FLOAT_EQ (reverse->getDampingBlend(), 0.85f);
}

// A sample at position p in one window comes back at n - 1 - p in the next. With n = 14400, the
// impulse at 7200 returns at 14400 + 7199 = 21599, and the sample at 0 returns at 28799, the last
// position of the window, whose fade weight is zero.
TEST (ReverseEngine, ASampleReturnsMirroredInTheNextWindow)
{
    auto reverse = prepared<ReverseReverbEngine>();
    reverse->setSize (0.0f);
    reverse->setDecay (0.05f);   // no feedback: each sample comes back once
    reverse->reset();

    constexpr int n = 14400;
    std::vector<float> in (3 * n, 0.0f);
    in[n / 2] = 1.0f;   // middle of the first window
    in[0] = 0.5f;       // its very first sample

    const auto out = run (*reverse, in);

    EXPECT_FLOAT_EQ (out[(size_t) (n + (n - 1 - n / 2))], 1.0f) << "full weight in the middle of the next window";
    EXPECT_EQ (out[(size_t) (n + n - 1)], 0.0f) << "the first sample lands on the last, fully faded one";

    double elsewhere = 0.0;
    for (size_t i = 0; i < out.size(); ++i)
        if (i != (size_t) (n + (n - 1 - n / 2)))
            elsewhere += std::abs (out[i]);
    // Summed over every other output sample, what is left must be below 1e-12.
    EXPECT_LT (elsewhere, 1.0e-12) << "only the 1e-18 feedback of a 0.05 s decay";
}

// The engine is prepared for two channels but given one-channel blocks. Channel 0's position moves
// on while channel 1's position must stay where it started.
TEST (ReverseEngine, MonoBlockLeavesTheRightChannelAlone)
{
    auto reverse = prepared<ReverseReverbEngine> (2);
    const auto before = reverse->getChannel (1).position;
    run (*reverse, testsignals::noise (5000), 1);
    EXPECT_EQ (reverse->getChannel (1).position, before);
    EXPECT_NE (reverse->getChannel (0).position, 0);
}

// Run for both ends of the size range. Gate gain is recorded after every sample by the
// one-sample-block callback, so gate[i] is the gain after input sample i.
TEST (GatedEngine, OpensHoldsAndClosesOnASingleHit)
{
    for (auto size : { 0.0f, 1.0f })
    {
        auto gated = prepared<GatedReverbEngine>();
        gated->setSize (size);
        const auto hold = size == 0.0f ? 2880 : 21600;   // 60 ms and 450 ms
        EXPECT_EQ (gated->getHoldSamples(), hold);

        // A 5 ms hit at half scale, then silence.
        std::vector<float> hit ((size_t) rate, 0.0f);
        // A 240-sample (5 ms) noise burst at the start of one second of silence.
        const auto burst = testsignals::noise (240, 5, 0.5f);
        std::copy (burst.begin(), burst.end(), hit.begin());

        std::vector<float> gate;
        run (*gated, hit, 2, [&] (int) { gate.push_back (gated->getGateGain()); });

        // The key: the last sample at which the hit or its 30 ms release is above the threshold.
        const auto attack = 1.0f - std::exp (-1.0f / (0.002f * 48000.0f));
        const auto release = 1.0f - std::exp (-1.0f / (0.030f * 48000.0f));
        float envelope = 0.0f;
        int lastAbove = 0;
        for (int i = 0; i < (int) hit.size(); ++i)
        {
            const auto peak = std::abs (hit[(size_t) i]);
            envelope += (peak - envelope) * (peak > envelope ? attack : release);
            if (peak > GatedReverbEngine::threshold || envelope > GatedReverbEngine::threshold)
                lastAbove = i;
        }

        // Sample 72 is 1.5 ms after the start, one opening time constant, so the gain should be
        // about 1 - e^-1 ≈ 0.632.
        EXPECT_NEAR (gate[72], 1.0f - std::exp (-1.0f), 0.02f) << "opens with a 1.5 ms time constant";
        EXPECT_GT (gate[(size_t) (lastAbove + hold)], 0.999f) << "held open for the hold time";
        EXPECT_NEAR (gate[(size_t) (lastAbove + hold + 1200)], std::exp (-1.0f), 0.02f) << "closes with a 25 ms time constant";
        EXPECT_LT (gate[(size_t) (lastAbove + hold + 4800)], 0.02f);
    }
}

// A one-second 300 Hz sine with a 0.0149 peak must leave every output sample exactly zero, because
// the gate never opens.
TEST (GatedEngine, QuietInputNeverOpensTheGate)
{
    auto gated = prepared<GatedReverbEngine>();
    const auto out = run (*gated, testsignals::sine (300.0, rate, 48000, 0.0149f));

    for (auto y : out)
        ASSERT_EQ (y, 0.0f);
}

// Each case sets decay and damping, then checks the shimmer amount and the return filter corner.
// The amount goes from 0.12 at 0.05 s to 0.36 at 10 s. Going from 0.05 s to 10 s at the same
// damping lowers the corner by a factor of 0.8: 3600 to 2880 Hz at damping 0.5, and 5800 to 4640
// Hz at damping 0.
TEST (ShimmerEngine, AmountAndReturnCornerFollowDecayAndDamping)
{
    auto shimmer = prepared<ShimmerReverbEngine>();

    struct Case
    {
        float decay, damping, amount, cornerHz;
    };
    const Case cases[] {
        { 0.05f, 0.5f, 0.12f, 3600.0f }, { 0.05f, 0.0f, 0.12f, 5800.0f }, { 10.0f, 0.5f, 0.36f, 2880.0f },
        { 10.0f, 1.0f, 0.36f, 1120.0f }, { 10.0f, 0.0f, 0.36f, 4640.0f },
    };

    for (const auto& c : cases)
    {
        shimmer->setDecay (c.decay);
        shimmer->setDamping (c.damping);
        EXPECT_NEAR (shimmer->getShimmerAmount(), c.amount, 1.0e-5f);
        EXPECT_NEAR (shimmer->getReturnCornerHz(), c.cornerHz, 0.01f) << c.decay << " s, damping " << c.damping;
    }
}

// Four seconds of a 440 Hz sine at 0.3, then three seconds of silence. The tail is measured from
// 100 ms (4800 samples) after the input stops, over 32768 samples. The 880 Hz octave must be 10 dB
// above 1320 Hz; the 1760 Hz second octave must be below 880 Hz but at least 3 dB above 1320 Hz.
TEST (ShimmerEngine, TheTailClimbsInOctaves)
{
    auto shimmer = prepared<ShimmerReverbEngine>();
    shimmer->setSize (0.5f);
    shimmer->setDecay (6.0f);
    shimmer->setDamping (0.2f);

    auto in = testsignals::sine (440.0, rate, (int) rate * 4, 0.3f);
    in.resize (in.size() + (size_t) rate * 3, 0.0f);
    const auto out = run (*shimmer, in);

    // In the tail, the octave above is there, the second octave weaker, and between them little.
    const auto tail = (size_t) rate * 4 + 4800;
    const auto octave = bandLevel (out, tail, 880.0), second = bandLevel (out, tail, 1760.0);
    const auto between = bandLevel (out, tail, 1320.0);

    EXPECT_GT (octave, between + 10.0);
    EXPECT_LT (second, octave);
    EXPECT_GT (second, between + 3.0);
}

// Half a second of noise, a 1 s decay, then 12 s of silence. The RMS of the last second must be
// below 1e-6 (-120 dB).
TEST (ShimmerEngine, SilenceAfterTheTail)
{
    auto shimmer = prepared<ShimmerReverbEngine>();
    shimmer->setDecay (1.0f);

    auto in = testsignals::noise ((int) rate / 2);
    in.resize (in.size() + (size_t) rate * 12, 0.0f);
    const auto out = run (*shimmer, in);

    const auto lastSecond = out.size() - (size_t) rate;
    EXPECT_LT (testsignals::rms (out.data() + lastSecond, (int) rate), 1.0e-6);
}
