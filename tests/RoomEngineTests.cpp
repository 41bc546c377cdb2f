/*
 * Tests the room reverb and its helpers. Primes::nearest clamps small values to 2 and resolves
 * ties downward. Each feedback line gets a prime delay with room to spare. At 48 kHz the delay,
 * gain and total-memory figures match expected values. The damping corner maps onto a one-pole
 * coefficient, and mono blocks touch only their one channel. A reset engine matches a freshly
 * prepared one. softClip2 bounds the output, and hostile input never leaves the engine as
 * non-finite or above 3.
 */
#include "reverb/Primes.h"
#include "reverb/RoomReverbEngine.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

namespace
{
    // The block size defaults to 512 and the channel count to 2.
    std::unique_ptr<RoomReverbEngine> preparedRoom (double rate, int block = 512, int channels = 2)
    {
        auto room = std::make_unique<RoomReverbEngine>();
        room->prepare ({ rate, (juce::uint32) block, (juce::uint32) channels });
        return room;
    }
}

TEST (NetworkCore, NearestPrime)
{
    // Values below 2 give 2. Ties go to the lower prime: 4 gives 3, not 5, and 9 gives 7, not 11.
    const std::pair<int, int> cases[] { { -5, 2 }, { 0, 2 }, { 2, 2 }, { 3, 3 }, { 4, 3 }, { 9, 7 }, { 24, 23 },
                                        { 339, 337 }, { 747, 743 }, { 588, 587 }, { 3065, 3067 } };

    for (const auto& [c, prime] : cases)
        EXPECT_EQ (Primes::nearest (c), prime) << c;
}

TEST (NetworkCore, EveryTargetDelayIsPrimeAtAnySize)
{
    for (auto rate : { 8000.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        auto room = preparedRoom (rate);

        for (auto size : { 0.0f, 0.13f, 0.5f, 0.77f, 1.0f })
        {
            room->setSize (size);
            // The network has 16 lines.
            for (int j = 0; j < 16; ++j)
            {
                const auto d = room->getNetwork().getTargetDelay (j);
                EXPECT_TRUE (Primes::isPrime ((int) d)) << d << " at " << rate << " Hz, size " << size;
                // Each line must be longer than its delay plus 3 samples, at every rate and size
                // tried.
                EXPECT_LT (d + 3.0f, (float) room->getNetwork().getLineLength (j)) << "the line has room for its delay";
            }
        }
    }
}

TEST (RoomEngine, NumbersAt48kHz)
{
    auto room = preparedRoom (48000.0);
    const auto& net = room->getNetwork();

    room->setSize (0.5f);
    room->setDecay (0.7f);
    // At Size 0.5 the first and last target delays are 337 and 743, the nearest primes to 339 and
    // 747 in the case list above.
    EXPECT_EQ (net.getTargetDelay (0), 337.0f);
    EXPECT_EQ (net.getTargetDelay (15), 743.0f);
    // The loop gain gives 60 dB of decay over Decay seconds: 33600 is 0.7 s at 48 kHz, and 10 to
    // the power of -3 * 337 / 33600 = -0.0301 is 0.9330.
    EXPECT_NEAR (net.getGainDirect (0), std::pow (10.0, -3.0 * 337 / 33600.0), 1.0e-6);
    EXPECT_NEAR (net.getGainDirect (0), 0.9330, 1.0e-4);

    // The low band decays 1.12 times longer: its extra gain tops the direct gain up.
    EXPECT_NEAR (net.getGainDirect (0) + net.getGainLow (0), std::pow (10.0, -3.0 * 337 / (1.12 * 33600.0)), 1.0e-6);

    room->setSize (0.0f);
    room->setDecay (10.0f);
    // At Size 0 the first delay is 199. With Decay 10 s, 10 to the power of -3 * 199 / 480000
    // gives 0.99714.
    EXPECT_EQ (net.getTargetDelay (0), 199.0f);
    EXPECT_NEAR (net.getGainDirect (0), 0.99714, 1.0e-5);

    int memory = 0;
    for (int j = 0; j < 16; ++j)
        memory += net.getLineLength (j);
    // The 16 line lengths add up to 15955 samples at 48 kHz.
    EXPECT_EQ (memory, 15955);
}

TEST (RoomEngine, DampingCorner)
{
    struct Case { double rate; float damping, hz; };
    // The corner follows Damping linearly from 17000 Hz at 0 to 900 Hz at 1, so 0.5 gives 8950 Hz.
    // Values outside 0 to 1 are held at the ends. At 32 kHz the corner is held at 15680 Hz, 0.49
    // of the rate.
    const Case cases[] {
        { 48000.0, 1.0f, 900.0f }, { 48000.0, 0.0f, 17000.0f }, { 48000.0, 0.5f, 8950.0f },
        { 48000.0, -0.3f, 17000.0f }, { 48000.0, 7.0f, 900.0f }, { 32000.0, 0.0f, 15680.0f },
    };

    for (const auto& c : cases)
    {
        auto room = preparedRoom (c.rate);
        room->setDamping (c.damping);
        // The expected coefficient is that of a one-pole filter, exp(-2 pi f / rate).
        EXPECT_NEAR (room->getNetwork().getDampingCoefficient(),
                     std::exp (-2.0 * juce::MathConstants<double>::pi * c.hz / c.rate), 1.0e-6)
            << c.damping << " at " << c.rate;
    }
}

TEST (RoomEngine, MonoBlockWritesOnlyTheLeftChannel)
{
    auto mono = preparedRoom (48000.0, 512, 1);
    auto stereo = preparedRoom (48000.0, 512, 2);
    const auto in = testsignals::noise (512);

    juce::AudioBuffer<float> one (1, 512), two (2, 512);
    std::copy (in.begin(), in.end(), one.getWritePointer (0));
    std::copy (in.begin(), in.end(), two.getWritePointer (0));
    std::copy (in.begin(), in.end(), two.getWritePointer (1));

    // A two-channel block whose second channel is only a bystander is left alone there.
    juce::AudioBuffer<float> withSpare (2, 512);
    withSpare.copyFrom (0, 0, one, 0, 0, 512);
    withSpare.clear (1, 0, 512);
    // A one-channel view of a two-channel buffer: the engine must not touch channel 1, which is
    // left at zero.
    juce::dsp::AudioBlock<float> monoView (withSpare.getArrayOfWritePointers(), 1, 512);
    auto spare = preparedRoom (48000.0, 512, 1);
    spare->process (monoView);
    EXPECT_EQ (withSpare.getMagnitude (1, 0, 512), 0.0f);

    juce::dsp::AudioBlock<float> blockOne (one), blockTwo (two);
    mono->process (blockOne);
    stereo->process (blockTwo);

    // Mono is computed from L = R = the input: the same as the left of a stereo block of L = R.
    for (int i = 0; i < 512; ++i)
        ASSERT_EQ (one.getSample (0, i), two.getSample (0, i));
}

TEST (RoomEngine, FirstSampleAfterResetUsesTheTargetDelays)
{
    // A size change before any audio must not glide: the impulse response of a fresh engine at
    // Size 1 equals that of an engine prepared at Size 1.
    auto moved = preparedRoom (48000.0);
    moved->setSize (1.0f);
    // Size is changed after prepare; reset must jump straight to the new delays, not glide to
    // them.
    moved->reset();

    auto direct = std::make_unique<RoomReverbEngine>();
    direct->setSize (1.0f);
    direct->prepare ({ 48000.0, 4096, 2 });

    juce::AudioBuffer<float> a (2, 4096), b (2, 4096);
    a.clear();
    b.clear();
    a.setSample (0, 0, 1.0f);
    b.setSample (0, 0, 1.0f);
    juce::dsp::AudioBlock<float> blockA (a), blockB (b);
    moved->process (blockA);
    direct->process (blockB);

    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ (a.getSample (1, i), b.getSample (1, i)) << i;
}

TEST (SafetyClipper, PassesUpToTwoThenBendsAndSilencesNonFinite)
{
    // Up to magnitude 2 the input passes unchanged. Beyond that 2 + tanh(excess) is added, so 2.5
    // gives 2 + tanh(0.5) and 1e30 gives 3. Infinities and NaN give 0.
    const std::pair<float, float> cases[] {
        { 0.0f, 0.0f }, { 1.5f, 1.5f }, { -2.0f, -2.0f }, { 2.5f, 2.0f + std::tanh (0.5f) },
        { -3.0f, -(2.0f + std::tanh (1.0f)) }, { 1.0e30f, 3.0f },
        { std::numeric_limits<float>::infinity(), 0.0f }, { -std::numeric_limits<float>::infinity(), 0.0f },
        { std::numeric_limits<float>::quiet_NaN(), 0.0f },
    };

    for (const auto& [in, out] : cases)
        EXPECT_FLOAT_EQ (softClip2 (in), out) << in;
}

TEST (RoomEngine, NonFiniteAndHugeInputNeverLeavesAsNonFinite)
{
    auto room = preparedRoom (48000.0, 512);
    room->setDecay (10.0f);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::Random random (3);

    const float hostile[] { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(), 1.0e30f, -1.0e30f, 1.0e-40f };

    // Hostile samples appear in the first 20 blocks only, about one sample in 50; the remaining
    // 180 blocks show whether the engine recovers.
    for (int b = 0; b < 200; ++b)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (c, i, b < 20 && random.nextInt (50) == 0 ? hostile[random.nextInt (6)]
                                                                            : random.nextFloat() - 0.5f);

        juce::dsp::AudioBlock<float> view (buffer);
        room->process (view);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
            {
                const auto y = buffer.getSample (c, i);
                ASSERT_TRUE (std::isfinite (y)) << "block " << b;
                // 3 is the most softClip2 can produce.
                ASSERT_LE (std::abs (y), 3.0f);
            }
    }
}
