#include "support/AllocationCounter.h"
#include "support/CrossoverBands.h"
#include "support/ProcessorFixture.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

using namespace vlm;

namespace
{
    /** The crossover's four bands summed, with the split frequencies given per sample: what the
        processor must produce while its bands pass unchanged. */
    std::vector<float> crossoverSum (const std::vector<float>& in, double sampleRate,
                                     const std::function<std::array<float, 3> (int)>& splitsAt)
    {
        CrossoverNetwork network;
        network.prepare ({ sampleRate, 512, 1 });
        std::vector<float> out (in.size());

        for (size_t i = 0; i < in.size(); ++i)
        {
            const auto f = splitsAt ((int) i);
            network.setSplitFrequencies (f[0], f[1], f[2]);
            float bands[4];
            network.processSample (0, in[i], bands);
            out[i] = bands[0] + bands[1] + bands[2] + bands[3];
        }

        return out;
    }

    std::vector<float> crossoverSum (const std::vector<float>& in, double sampleRate, std::array<float, 3> splits)
    {
        return crossoverSum (in, sampleRate, [splits] (int) { return splits; });
    }

    void expectClose (const std::vector<float>& actual, const std::vector<float>& expected, float tolerance)
    {
        ASSERT_EQ (actual.size(), expected.size());
        for (size_t i = 0; i < actual.size(); ++i)
            ASSERT_NEAR (actual[i], expected[i], tolerance) << "at sample " << i;
    }
}

TEST (Processor, SplitFrequencyLimiting)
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
        const auto f = ReverbPluginAudioProcessor::limitSplitFrequencies (c.r1, c.r2, c.r3, c.rate);
        EXPECT_FLOAT_EQ (f[0], c.f1);
        EXPECT_FLOAT_EQ (f[1], c.f2);
        EXPECT_FLOAT_EQ (f[2], c.f3);
    }
}

TEST (Processor, DryBandsSumToTheFlatCrossoverSum)
{
    ProcessorFixture fixture;
    fixture.dryOnly();
    const auto in = testsignals::noise (8000);
    const auto out = fixture.run (in, 500);

    const auto expected = crossoverSum (in, 48000.0, { 200.0f, 1000.0f, 5000.0f });
    expectClose (out[0], expected, 1.0e-6f);
    expectClose (out[1], expected, 1.0e-6f);
}

TEST (Processor, MonoLayoutRunsOnOneChannel)
{
    ProcessorFixture fixture (44100.0, 256, 1);
    ASSERT_EQ (fixture.channels(), 1);
    fixture.dryOnly();

    const auto in = testsignals::noise (3000);
    const auto out = fixture.run (in);
    expectClose (out[0], crossoverSum (in, 44100.0, { 200.0f, 1000.0f, 5000.0f }), 1.0e-6f);
}

TEST (Processor, CrossoverChangeGlidesThatSplitOnlyOver30ms)
{
    ProcessorFixture fixture;
    fixture.dryOnly();
    const auto in = testsignals::noise (6000);
    constexpr int changeAt = 1024;
    auto raw = [&] (const char* id) { return fixture.processor.apvts.getRawParameterValue (id)->load(); };
    const std::array<float, 3> before { raw ("crossoverFreq1"), raw ("crossoverFreq2"), raw ("crossoverFreq3") };

    const auto out = fixture.run (in, 512,
                                  [&] (int start)
                                  {
        if (start == changeAt)
            fixture.set ("crossoverFreq2", 2000.0f);
    });
    const auto newTarget = raw ("crossoverFreq2");

    // The same glide, built independently: multiplicative, floor(0.03 fs) = 1440 steps.
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> glide;
    glide.reset (1440);
    glide.setCurrentAndTargetValue (before[1]);
    std::vector<float> f2 (in.size(), before[1]);
    glide.setTargetValue (newTarget);
    for (size_t i = changeAt; i < f2.size(); ++i)
        f2[i] = glide.getNextValue();

    EXPECT_NEAR (f2[changeAt + 719], 1000.0f * std::sqrt (2.0f), 0.05f);   // geometric halfway after 720 steps
    EXPECT_FLOAT_EQ (f2.back(), newTarget);

    const auto expected = crossoverSum (in, 48000.0, [&] (int i) { return std::array<float, 3> { before[0], f2[(size_t) i], before[2] }; });
    expectClose (out[0], expected, 1.0e-6f);
}

TEST (Processor, GainStagesRampLinearlyOver20ms)
{
    constexpr int changeAt = 4800;   // the crossover's allpasses have settled on DC by then
    const std::vector<float> dc (9600, 0.25f);

    // The same 960-step linear ramp, built independently.
    const auto target = juce::Decibels::decibelsToGain (-24.0f);
    juce::SmoothedValue<float> ramp;
    ramp.reset (960);
    ramp.setCurrentAndTargetValue (1.0f);
    ramp.setTargetValue (target);
    std::vector<float> gain (dc.size(), 1.0f);
    for (size_t i = changeAt; i < gain.size(); ++i)
        gain[i] = ramp.getNextValue();

    auto runWithChange = [&] (const char* id)
    {
        ProcessorFixture fixture;
        fixture.dryOnly();
        return fixture.run (dc, 480,
                            [&] (int start)
                            {
            if (start == changeAt)
                fixture.set (id, -24.0f);
        });
    };

    // Output gain: the last stage, so the ramp shows directly.
    const auto out = runWithChange ("masterOutputGainDb");
    for (size_t i = changeAt - 10; i < gain.size(); ++i)
        ASSERT_NEAR (out[1][i], 0.25f * gain[i], 1.0e-5f) << "at sample " << i;

    // Input gain: the ramped input then passes the crossover.
    std::vector<float> ramped (dc.size());
    for (size_t i = 0; i < dc.size(); ++i)
        ramped[i] = dc[i] * gain[i];

    expectClose (runWithChange ("masterInputGainDb")[0], crossoverSum (ramped, 48000.0, { 200.0f, 1000.0f, 5000.0f }), 1.0e-5f);
}

TEST (Processor, SoloLetsOnlySoloedBandsThrough)
{
    // With dry bands the output is the sum of the crossover's bands; soloed, only theirs remain.
    const auto in = testsignals::noise (9600);

    CrossoverNetwork network;
    network.prepare ({ 48000.0, 512, 1 });
    network.setSplitFrequencies (200.0f, 1000.0f, 5000.0f);
    const auto bands = splitIntoBands (network, in);
    const std::vector<std::vector<int>> soloSets { { 2 }, { 1, 2 }, {} };

    for (const auto& soloed : soloSets)
    {
        ProcessorFixture fixture;
        fixture.dryOnly();
        for (auto b : soloed)
            fixture.set (ParamIDs::band (b, "solo"), 1.0f);

        const auto out = fixture.run (in, 480);

        // After the 30 ms fade the output is exactly the soloed bands (all bands when none is).
        for (size_t i = 1440; i < in.size(); ++i)
        {
            float expected = 0.0f;
            for (int b = 0; b < 4; ++b)
                if (soloed.empty() || std::find (soloed.begin(), soloed.end(), b) != soloed.end())
                    expected += bands[(size_t) b][i];

            ASSERT_NEAR (out[0][i], expected, 1.0e-6f) << "sample " << i << ", " << soloed.size() << " soloed";
        }
    }
}

TEST (Processor, NonFiniteInputDoesNotPoisonTheCrossover)
{
    for (auto bad :
         { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() })
    {
        ProcessorFixture fixture, reference;
        auto in = testsignals::noise (4096);
        auto clean = in;
        in[1000] = bad;
        clean[1000] = 0.0f;

        const auto out = fixture.run (in);
        const auto expected = reference.run (clean);

        for (size_t c = 0; c < 2; ++c)
            for (size_t i = 0; i < out[c].size(); ++i)
                ASSERT_EQ (out[c][i], expected[c][i]) << "channel " << c << " sample " << i;
    }
}

TEST (Processor, ZeroSampleBlocksChangeNothing)
{
    ProcessorFixture withEmpty, without;
    const auto in = testsignals::noise (4096);
    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;

    const auto a = withEmpty.run (in, 512, [&] (int) { withEmpty.processor.processBlock (empty, midi); });
    const auto b = without.run (in, 512);
    EXPECT_EQ (a, b);
}

TEST (Processor, BlocksLongerThanPreparedAreProcessedInPieces)
{
    ProcessorFixture oversized (48000.0, 256), regular (48000.0, 256);
    const auto in = testsignals::noise (4096);
    oversized.set ("crossoverFreq1", 400.0f);
    regular.set ("crossoverFreq1", 400.0f);

    EXPECT_EQ (oversized.run (in, 1024), regular.run (in, 256));
}

TEST (Processor, AnalyserDeliversEvery2048SamplesAndDropsUntakenBlocks)
{
    ProcessorFixture fixture (48000.0, 512);
    std::array<float, 2048> taken {};

    std::vector<float> ramp (2048 * 4);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = 0.001f * (float) (i % 97);

    // Left and right differ; the analyser sees their mean.
    auto right = ramp;
    for (auto& s : right)
        s *= -0.5f;

    const auto out = fixture.runChannels (
        { std::vector<float> (ramp.begin(), ramp.begin() + 2048), std::vector<float> (right.begin(), right.begin() + 2048) });
    EXPECT_FALSE (fixture.processor.takeAnalyserBlock (taken)) << "a block is complete only when the next begins";

    const auto more = fixture.runChannels ({ { ramp[2048] }, { right[2048] } }, 1);
    ASSERT_TRUE (fixture.processor.takeAnalyserBlock (taken));
    for (size_t i = 0; i < 2048; ++i)
        ASSERT_FLOAT_EQ (taken[i], 0.5f * (out[0][i] + out[1][i]));
    EXPECT_FALSE (fixture.processor.takeAnalyserBlock (taken));

    // Untaken: the first waiting block stays, later ones are dropped.
    const auto next = fixture.run (std::vector<float> (2048 * 3, 0.1f));
    ASSERT_TRUE (fixture.processor.takeAnalyserBlock (taken));
    EXPECT_FLOAT_EQ (taken[0], more[0][0] * 0.5f + more[1][0] * 0.5f);
    EXPECT_FLOAT_EQ (taken[1], 0.5f * (next[0][0] + next[1][0]));
}

TEST (Processor, BusLayouts)
{
    ReverbPluginAudioProcessor processor;
    using Set = juce::AudioChannelSet;

    auto layout = [] (Set in, Set out)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (in);
        l.outputBuses.add (out);
        return l;
    };

    EXPECT_TRUE (processor.checkBusesLayoutSupported (layout (Set::mono(), Set::mono())));
    EXPECT_TRUE (processor.checkBusesLayoutSupported (layout (Set::stereo(), Set::stereo())));
    EXPECT_FALSE (processor.checkBusesLayoutSupported (layout (Set::mono(), Set::stereo())));
    EXPECT_FALSE (processor.checkBusesLayoutSupported (layout (Set::stereo(), Set::mono())));
    EXPECT_FALSE (processor.checkBusesLayoutSupported (layout (Set::create5point1(), Set::create5point1())));
    EXPECT_FALSE (processor.checkBusesLayoutSupported (layout (Set::disabled(), Set::stereo())));

    EXPECT_EQ (processor.getName(), "Velmora");
    EXPECT_EQ (processor.getTailLengthSeconds(), 15.0);
    EXPECT_EQ (processor.getLatencySamples(), 0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getProgramName (0), juce::String());
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
}

TEST (Processor, BypassPassesTheInput)
{
    ProcessorFixture fixture;
    const auto in = testsignals::noise (512);
    juce::AudioBuffer<float> buffer (2, 512);
    for (int c = 0; c < 2; ++c)
        std::copy (in.begin(), in.end(), buffer.getWritePointer (c));

    juce::MidiBuffer midi;
    fixture.processor.processBlockBypassed (buffer, midi);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (buffer.getSample (c, i), in[(size_t) i]);
}

TEST (Processor, AudioPathDoesNotAllocate)
{
    if (! ScopedAllocationCounter::available())
        GTEST_SKIP() << "allocations are not counted in sanitizer builds";

    for (auto channels : { 1, 2 })
    {
        ProcessorFixture fixture (48000.0, 512, channels);
        const auto noise = testsignals::noise (512);
        juce::AudioBuffer<float> buffer (channels, 512);
        juce::MidiBuffer midi;
        juce::Random random (7);
        std::size_t allocations = 0;

        for (int block = 0; block < 400; ++block)
        {
            // Parameters move between blocks, as host automation does.
            if (block % 3 == 0)
            {
                for (auto* param : fixture.processor.getParameters())
                    param->setValueNotifyingHost (random.nextFloat());
            }

            const auto n = block % 7 == 0 ? random.nextInt (513) : 512;
            buffer.setSize (channels, n, false, false, true);
            for (int c = 0; c < channels; ++c)
                std::copy_n (noise.begin(), n, buffer.getWritePointer (c));

            ScopedAllocationCounter counter;
            fixture.processor.processBlock (buffer, midi);
            allocations += counter.count();
        }

        EXPECT_EQ (allocations, 0u) << channels << " channel(s)";
    }
}
