// What hosts and users throw at the plug-in: any block size, any sample rate, hostile samples.

#include "dsp/engines/ReverbEngineFactory.h"
#include "support/DecayAnalysis.h"
#include "support/ProcessorFixture.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

using namespace vlm;

namespace
{
    /** A state that uses eight different algorithms with long tails and some modulation. */
    void varied (ProcessorFixture& f)
    {
        const std::array<int, 4> types { 2, 6, 7, 4 };   // Plate, Shimmer, Reverse, Spring
        for (int b = 0; b < 4; ++b)
        {
            f.set (ParamIDs::band (b, "reverbType"), (float) types[(size_t) b]);
            f.set (ParamIDs::band (b, "decay"), 2500.0f);
            f.set (ParamIDs::band (b, "dryWet"), 0.6f);
            f.set (ParamIDs::band (b, "width"), 0.8f);
            f.set (ParamIDs::band (b, "preDelayMs"), 12.5f + 7.0f * (float) b);
        }
        f.set ("crossoverFreq1", 180.0f);
        f.set ("masterInputGainDb", -3.0f);
    }
}

TEST (Reliability, OutputDoesNotDependOnTheBlockSize)
{
    const auto in = testsignals::noise (48000, 21, 0.3f);

    auto render = [&] (int block)
    {
        ProcessorFixture f (48000.0, 4096);
        varied (f);
        f.prepare();
        return f.run (in, block);
    };

    const auto reference = render (512);

    for (auto block : { 1, 7, 64, 4096 })
        EXPECT_TRUE (render (block) == reference) << "blocks of " << block;

    // Sizes that change from block to block, 0 included.
    ProcessorFixture f (48000.0, 4096);
    varied (f);
    f.prepare();
    juce::Random random (5);
    std::vector<std::vector<float>> out (2, std::vector<float> (in.size()));
    juce::AudioBuffer<float> buffer (2, 4096);
    juce::MidiBuffer midi;

    for (size_t start = 0; start < in.size();)
    {
        const auto n = std::min ((size_t) random.nextInt (4097), in.size() - start);
        buffer.setSize (2, (int) n, false, false, true);
        for (int c = 0; c < 2; ++c)
            std::copy_n (in.begin() + (long) start, n, buffer.getWritePointer (c));
        f.processor.processBlock (buffer, midi);
        for (int c = 0; c < 2; ++c)
            std::copy_n (buffer.getReadPointer (c), n, out[(size_t) c].begin() + (long) start);
        start += n;
    }

    EXPECT_TRUE (out == reference) << "random block sizes";
}

TEST (Reliability, EveryRateGivesFiniteOutputAndTheSameDecay)
{
    const double rates[] { 8000.0, 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };

    // RT60 at Decay 2 s in the 250 Hz octave: at 8 kHz every damping corner is held below
    // Nyquist, so the highs of a broadband or upper-octave figure decay faster there by design.
    auto measure = [] (ReverbType type, double rate)
    {
        auto engine = ReverbEngineFactory::create (type);
        engine->prepare ({ rate, 1024, 2 });
        engine->setSize (0.5f);
        engine->setDecay (2.0f);
        engine->setDamping (0.5f);

        bool finite = true;
        const auto energy = DecayAnalysis::impulseEnergy (*engine, rate, (int) (3.5 * rate), 250.0, &finite);

        EXPECT_TRUE (finite) << ReverbTypeInfo::names[(int) type] << " at " << rate;
        return DecayAnalysis::rt60 (energy, rate);
    };

    for (auto type : { ReverbType::Room, ReverbType::Hall, ReverbType::Plate, ReverbType::Chamber, ReverbType::Ambience })
    {
        const auto reference = measure (type, 48000.0);
        ASSERT_GT (reference, 1.0) << ReverbTypeInfo::names[(int) type];

        for (auto rate : rates)
            EXPECT_NEAR (measure (type, rate) / reference, 1.0, 0.05) << ReverbTypeInfo::names[(int) type] << " at " << rate << " Hz";
    }
}

TEST (Reliability, HostileInputStaysFiniteBoundedAndRecovers)
{
    ProcessorFixture f (48000.0, 512);
    varied (f);
    for (int b = 0; b < 4; ++b)
        f.set (ParamIDs::band (b, "decay"), 10000.0f);
    f.set ("masterOutputGainDb", 24.0f);
    f.prepare();

    constexpr int stretch = 24000;
    std::vector<std::vector<float>> signals;
    signals.push_back (std::vector<float> (stretch, std::numeric_limits<float>::quiet_NaN()));
    signals.push_back (std::vector<float> (stretch, std::numeric_limits<float>::infinity()));
    signals.push_back (std::vector<float> (stretch, -std::numeric_limits<float>::infinity()));
    signals.push_back (std::vector<float> (stretch, 1.0e30f));
    signals.push_back (std::vector<float> (stretch, std::numeric_limits<float>::max()));
    signals.push_back (std::vector<float> (stretch, 1.0e-40f));   // denormal
    signals.push_back (std::vector<float> (stretch, 1.0f));       // DC
    std::vector<float> square (stretch);
    for (int i = 0; i < stretch; ++i)
        square[(size_t) i] = (i / 55) % 2 == 0 ? 1.0f : -1.0f;
    signals.push_back (square);

    const auto sane = testsignals::noise (48000, 3, 0.25f);

    float largestIn = 1.0f;   // the largest sample so far, as the processor bounds it; tails carry over

    for (const auto& hostile : signals)
    {
        // +24 dB out, and the crossover's allpass sums may overshoot: bounded means within that.
        if (std::isfinite (hostile[0]))
            largestIn = std::max (largestIn, std::min (std::abs (hostile[0]), 1.0e20f));
        for (const auto& channel : f.run (hostile))
            for (auto y : channel)
                ASSERT_TRUE (std::isfinite (y) && std::abs (y) <= 200.0f * largestIn) << "input " << hostile[0];

        // Sane input afterwards is heard again, finite.
        const auto after = f.run (sane);
        ASSERT_TRUE (std::all_of (after[0].begin(), after[0].end(), [] (float y) { return std::isfinite (y); }));
        EXPECT_GT (testsignals::rms (after[0].data() + 24000, 24000), 0.01) << "after input " << hostile[0];
    }
}

TEST (Reliability, DenormalInputIsTreatedAsSilence)
{
    // With flush-to-zero and denormals-are-zero on, a denormal input is exactly silence to the
    // processor: it costs what silence costs and sounds like it.
    ProcessorFixture denormal, silent;
    const auto a = denormal.run (std::vector<float> (9600, 1.0e-40f));
    const auto b = silent.run (std::vector<float> (9600, 0.0f));
    EXPECT_TRUE (a == b);
}
