// What every reverb engine promises the slot, checked for each of the nine types.

#include "dsp/engines/ReverbEngineFactory.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

using namespace vlm;

namespace
{
    // Every type starts from the same mid settings (size 0.5, 2 s decay, damping 0.5), so each
    // contract test compares like with like across the nine engines.
    std::unique_ptr<IReverbEngine> prepared (ReverbType type, double rate = 48000.0, int block = 512, int channels = 2)
    {
        auto engine = ReverbEngineFactory::create (type);
        engine->prepare ({ rate, (juce::uint32) block, (juce::uint32) channels });
        engine->setSize (0.5f);
        engine->setDecay (2.0f);
        engine->setDamping (0.5f);
        return engine;
    }

    void process (IReverbEngine& engine, juce::AudioBuffer<float>& buffer)
    {
        juce::dsp::AudioBlock<float> view (buffer);
        engine.process (view);
    }

    // Names each instantiated test after the type's entry in ReverbTypeInfo::names instead of its
    // index.
    std::string typeName (const testing::TestParamInfo<int>& info)
    {
        return ReverbTypeInfo::names[info.param];
    }

    // Engines that pass their output through the safety clipper stay within +-3.
    bool clips (ReverbType type)
    {
        // Reverse and Spring are exempt from the ±3 bound checked in the non-finite input test.
        return type != ReverbType::Reverse && type != ReverbType::Spring;
    }
}

class EngineContract : public testing::TestWithParam<int>
{
protected:
    // The test parameter is a type index in 0 to ReverbTypeInfo::count - 1, cast to ReverbType.
    ReverbType type() const { return (ReverbType) GetParam(); }
};

TEST_P (EngineContract, ReportsItsType)
{
    EXPECT_EQ (ReverbEngineFactory::create (type())->getType(), type());
}

// Two engines of the same type, one prepared for mono and one for stereo, are fed the same noise
// in both stereo channels for eight blocks. The mono output must equal the stereo left output
// exactly, sample for sample.
TEST_P (EngineContract, MonoBlockIsTheLeftOfAStereoBlockWithEqualChannels)
{
    auto mono = prepared (type(), 48000.0, 512, 1);
    auto stereo = prepared (type(), 48000.0, 512, 2);
    const auto in = testsignals::noise (512 * 8);

    juce::AudioBuffer<float> one (1, 512), two (2, 512);
    for (int b = 0; b < 8; ++b)
    {
        std::copy_n (in.begin() + b * 512, 512, one.getWritePointer (0));
        for (int c = 0; c < 2; ++c)
            std::copy_n (in.begin() + b * 512, 512, two.getWritePointer (c));

        process (*mono, one);
        process (*stereo, two);

        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (one.getSample (0, i), two.getSample (0, i)) << "block " << b << " sample " << i;
    }

    // A one-channel view of a wider buffer leaves the channel beyond it untouched.
    juce::AudioBuffer<float> wide (2, 512);
    wide.clear();
    std::copy_n (in.begin(), 512, wide.getWritePointer (0));
    // The view covers only channel 0 of a two-channel buffer whose channel 1 is cleared. Channel 1
    // must still be silent afterwards.
    juce::dsp::AudioBlock<float> firstChannel (wide.getArrayOfWritePointers(), 1, 512);
    prepared (type(), 48000.0, 512, 1)->process (firstChannel);
    EXPECT_EQ (wide.getMagnitude (1, 0, 512), 0.0f);
}

// Twenty blocks of noise (seeds b + c, different for each block and channel) fill every delay and
// filter. After reset, twenty silent blocks must come out exactly zero, so no state survives
// reset.
TEST_P (EngineContract, ResetSilencesEverything)
{
    auto engine = prepared (type());
    juce::AudioBuffer<float> buffer (2, 512);

    for (int b = 0; b < 20; ++b)
    {
        for (int c = 0; c < 2; ++c)
            std::copy_n (testsignals::noise (512, b + c).begin(), 512, buffer.getWritePointer (c));
        process (*engine, buffer);
    }

    engine->reset();

    for (int b = 0; b < 20; ++b)
    {
        buffer.clear();
        process (*engine, buffer);
        ASSERT_EQ (buffer.getMagnitude (0, 512), 0.0f) << "block " << b;
    }
}

// Runs with a 10 s decay. In the first 20 blocks about one sample in 50 is replaced with NaN,
// ±infinity, ±1e30 or the denormal 1e-40; the 180 blocks after that hold ordinary noise within
// ±0.5. Every output sample on both channels must be finite, and clipping types must stay within
// ±3.
TEST_P (EngineContract, HostileInputNeverLeavesAsNonFinite)
{
    auto engine = prepared (type());
    engine->setDecay (10.0f);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::Random random (3);

    const float hostile[] { std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            1.0e30f,
                            -1.0e30f,
                            1.0e-40f };

    for (int b = 0; b < 200; ++b)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (c, i, b < 20 && random.nextInt (50) == 0 ? hostile[random.nextInt (6)] : random.nextFloat() - 0.5f);

        process (*engine, buffer);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
            {
                const auto y = buffer.getSample (c, i);
                ASSERT_TRUE (std::isfinite (y)) << "block " << b;
                if (clips (type()))
                {
                    ASSERT_LE (std::abs (y), 3.0f);
                }
            }
    }
}

// Out-of-range and NaN values are sent to all three setters before each block. The left channel
// must still come out finite.
TEST_P (EngineContract, SettersClampWhatTheyAreGiven)
{
    auto engine = prepared (type());
    const float extremes[] { -1.0f, 2.0f, 1.0e9f, -1.0e9f, std::numeric_limits<float>::quiet_NaN() };
    juce::AudioBuffer<float> buffer (2, 512);

    for (auto v : extremes)
    {
        engine->setSize (v);
        engine->setDecay (v);
        engine->setDamping (v);

        for (int c = 0; c < 2; ++c)
            std::copy_n (testsignals::noise (512, c).begin(), 512, buffer.getWritePointer (c));
        process (*engine, buffer);

        for (int i = 0; i < 512; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (0, i))) << v;
    }
}

// Creates one instance of each contract test for every type index from 0 up to
// ReverbTypeInfo::count - 1.
INSTANTIATE_TEST_SUITE_P (AllTypes, EngineContract, testing::Range (0, ReverbTypeInfo::count), typeName);
