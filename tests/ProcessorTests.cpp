/*
 * Tests the plug-in processor as a whole. It must sound exactly like a MultibandReverb fed the
 * same parameter values. Zero-length and oversized blocks must leave the output unchanged. The
 * analyser hands over 2048-sample blocks one at a time. Only matching mono or stereo layouts are
 * accepted, bypass passes the input through, and the audio path does not allocate while parameters
 * and block sizes vary.
 */
#include "support/AllocationCounter.h"
#include "support/ProcessorFixture.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

using namespace vlm;

namespace
{
    /** What the parameter tree holds, as the plain settings the multiband path takes. */
    MultibandSettings settingsIn (juce::AudioProcessorValueTreeState& tree)
    {
        // getRawParameterValue gives each parameter's value in its own range, not normalised,
        // which is what the plain settings hold.
        auto raw = [&] (const juce::String& id) { return tree.getRawParameterValue (id)->load(); };

        MultibandSettings s;
        s.inputGainDb = raw ("masterInputGainDb");
        s.outputGainDb = raw ("masterOutputGainDb");
        s.crossoverHz = { raw ("crossoverFreq1"), raw ("crossoverFreq2"), raw ("crossoverFreq3") };

        for (int b = 0; b < 4; ++b)
        {
            auto id = [b] (const char* suffix) { return ParamIDs::band (b, suffix); };
            // Brace initialisation fills the band fields in declaration order, so this list must
            // follow the member order of the band settings.
            s.bands[(size_t) b] = { raw (id ("enabled")), raw (id ("reverbType")), raw (id ("preDelayMs")), raw (id ("size")),
                                    raw (id ("decay")),   raw (id ("damping")),    raw (id ("width")),      raw (id ("dryWet")) };
            // Solo is stored as a float; anything above 0.5 counts as soloed.
            s.soloed[(size_t) b] = raw (id ("solo")) > 0.5f;
        }

        return s;
    }
}

TEST (Processor, RunsTheMultibandPathOnItsParameters)
{
    // Every parameter away from its default, before prepare and again while playing: the processor
    // must sound exactly as the path given the same values as plain settings.
    const auto in = testsignals::noise (9600, 4, 0.3f);

    for (auto channels : { 2, 1 })
    {
        ProcessorFixture fixture (48000.0, 480, channels);
        // Seeded by the channel count, so each pass is repeatable but the mono and stereo passes
        // get different values.
        juce::Random random (channels);

        auto scramble = [&]
        {
            // setValueNotifyingHost takes a normalised 0 to 1 value, so random.nextFloat() can
            // reach every parameter's whole range.
            for (auto* param : fixture.processor.getParameters())
                param->setValueNotifyingHost (random.nextFloat());
            // Written after the random pass, so exactly band 2 ends up soloed whatever the random
            // values were.
            for (int b = 0; b < 4; ++b)   // a soloed band among unsoloed ones
                fixture.set (ParamIDs::band (b, "solo"), b == 2 ? 1.0f : 0.0f);
        };

        // Scrambled before prepare, so the prepared state already holds the moved values.
        scramble();
        fixture.prepare();

        MultibandReverb path;
        // The reference path is prepared with the same rate, block size and channels, from the
        // settings as they stand after the scramble.
        path.prepare ({ 48000.0, 480, (juce::uint32) channels }, settingsIn (fixture.processor.apvts));
        juce::AudioBuffer<float> buffer (channels, 480);
        // Starts as the input on every channel; each block callback overwrites its 480 samples
        // with the path's output.
        std::vector<std::vector<float>> expected ((size_t) channels, in);

        const auto out = fixture.run (in, 480,
                                      [&] (int start)
                                      {
            // 4800 is the start of block 10 of 20, so the second scramble lands halfway through
            // playback.
            if (start == 4800)
                scramble();

            for (int c = 0; c < channels; ++c)
                std::copy_n (in.data() + start, 480, buffer.getWritePointer (c));

            // Denormal handling changes float results; the comparison below is exact equality, so
            // the path must run under the same mode.
            const juce::ScopedNoDenormals asTheProcessorRuns;
            // Settings are read again every block, so the path picks up the mid-run scramble.
            path.process (buffer, channels, settingsIn (fixture.processor.apvts));
            for (int c = 0; c < channels; ++c)
                std::copy_n (buffer.getReadPointer (c), 480, expected[(size_t) c].data() + start);
        });

        // Exact equality: any rounding difference between processor and path fails.
        EXPECT_TRUE (out == expected) << channels << " channel(s)";
    }
}

TEST (Processor, ZeroSampleBlocksChangeNothing)
{
    ProcessorFixture withEmpty, without;
    const auto in = testsignals::noise (4096);
    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;

    // An empty buffer goes through processBlock at every block; it must leave no trace on the
    // output.
    const auto a = withEmpty.run (in, 512, [&] (int) { withEmpty.processor.processBlock (empty, midi); });
    const auto b = without.run (in, 512);
    EXPECT_EQ (a, b);
}

TEST (Processor, BlocksLongerThanPreparedAreProcessedInPieces)
{
    // Both are prepared for 256-sample blocks; only the size of the blocks they are later fed
    // differs.
    ProcessorFixture oversized (48000.0, 256), regular (48000.0, 256);
    const auto in = testsignals::noise (4096);
    oversized.set ("crossoverFreq1", 400.0f);
    regular.set ("crossoverFreq1", 400.0f);

    // Blocks of 1024, four times the prepared size, must give the same samples as blocks of 256.
    EXPECT_EQ (oversized.run (in, 1024), regular.run (in, 256));
}

TEST (Processor, AnalyserDeliversEvery2048SamplesAndDropsUntakenBlocks)
{
    ProcessorFixture fixture (48000.0, 512);
    std::array<float, 2048> taken {};

    // A sawtooth of period 97 samples, 0 to 0.096, over four analyser blocks.
    std::vector<float> ramp (2048 * 4);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = 0.001f * (float) (i % 97);

    // Left and right differ; the analyser sees their mean.
    auto right = ramp;
    for (auto& s : right)
        s *= -0.5f;

    // Exactly 2048 samples: one analyser block's worth, still not complete.
    const auto out = fixture.runChannels (
        { std::vector<float> (ramp.begin(), ramp.begin() + 2048), std::vector<float> (right.begin(), right.begin() + 2048) });
    EXPECT_FALSE (fixture.processor.takeAnalyserBlock (taken)) << "a block is complete only when the next begins";

    // One more sample starts the next block and so completes the first.
    const auto more = fixture.runChannels ({ { ramp[2048] }, { right[2048] } }, 1);
    ASSERT_TRUE (fixture.processor.takeAnalyserBlock (taken));
    for (size_t i = 0; i < 2048; ++i)
        ASSERT_FLOAT_EQ (taken[i], 0.5f * (out[0][i] + out[1][i]));
    // A block can be taken only once.
    EXPECT_FALSE (fixture.processor.takeAnalyserBlock (taken));

    // Untaken: the first waiting block stays, later ones are dropped.
    const auto next = fixture.run (std::vector<float> (2048 * 3, 0.1f));
    ASSERT_TRUE (fixture.processor.takeAnalyserBlock (taken));
    // taken[0] comes from the single sample run earlier, and taken[1] from the first sample of the
    // next run, so this block is the earliest one waiting.
    EXPECT_FLOAT_EQ (taken[0], more[0][0] * 0.5f + more[1][0] * 0.5f);
    EXPECT_FLOAT_EQ (taken[1], 0.5f * (next[0][0] + next[1][0]));
}

TEST (Processor, BusLayouts)
{
    ReverbPluginAudioProcessor processor;
    using Set = juce::AudioChannelSet;

    // Builds a layout with one input bus and one output bus.
    auto layout = [] (Set in, Set out)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (in);
        l.outputBuses.add (out);
        return l;
    };

    // Only mono to mono and stereo to stereo are accepted; mixed, surround and disabled-input
    // layouts are refused.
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
    // The bypassed block must equal the input exactly, sample for sample, on both channels.
    fixture.processor.processBlockBypassed (buffer, midi);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (buffer.getSample (c, i), in[(size_t) i]);
}

// The counter itself, on every system it is built for: it must see both doors to the heap, or the
// test below proves nothing.
TEST (Processor, AllocationCounterSeesOperatorNewAndMalloc)
{
    // Without the counter the test cannot measure anything, so it is skipped rather than passed.
    if (! ScopedAllocationCounter::available())
        GTEST_SKIP() << "allocations are not counted in sanitizer builds";

    std::vector<float> throughNew;
    juce::HeapBlock<float> throughMalloc;
    std::size_t counted = 0;
    {
        ScopedAllocationCounter counter;
        // The vector's storage comes through operator new.
        throughNew.resize (1000);
        // HeapBlock::malloc allocates through malloc, the second way onto the heap.
        throughMalloc.malloc (1000);
        counted = counter.count();
    }

    // Exactly one allocation each: a count of 1 would mean one of the two ways goes unseen.
    EXPECT_EQ (counted, 2u);
    EXPECT_TRUE (throughNew.data() != nullptr && throughMalloc.get() != nullptr);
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

        // Runs 400 blocks per channel count; parameters jump every third block.
        for (int block = 0; block < 400; ++block)
        {
            // Parameters move between blocks, as host automation does.
            if (block % 3 == 0)
            {
                for (auto* param : fixture.processor.getParameters())
                    param->setValueNotifyingHost (random.nextFloat());
            }

            // Every seventh block has a random length from 0 to 512, so empty and short blocks are
            // included.
            const auto n = block % 7 == 0 ? random.nextInt (513) : 512;
            // With avoidReallocating set, resizing within the buffer's existing capacity does not
            // allocate; the counter does not cover this line in any case.
            buffer.setSize (channels, n, false, false, true);
            for (int c = 0; c < channels; ++c)
                std::copy_n (noise.begin(), n, buffer.getWritePointer (c));

            // Scoped to processBlock alone, so the test's own setup is not counted.
            ScopedAllocationCounter counter;
            fixture.processor.processBlock (buffer, midi);
            allocations += counter.count();
        }

        EXPECT_EQ (allocations, 0u) << channels << " channel(s)";
    }
}
