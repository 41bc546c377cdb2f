// The network algorithms' own numbers: prime line lengths, decay gains, damping corners and the
// few stages each adds to the shared core.

#include "dsp/blocks/SoftClip.h"
#include "dsp/blocks/filters/PresenceFilter.h"
#include "dsp/blocks/network/Primes.h"
#include "dsp/engines/AmbienceReverbEngine.h"
#include "dsp/engines/ChamberReverbEngine.h"
#include "dsp/engines/HallReverbEngine.h"
#include "dsp/engines/PlateReverbEngine.h"
#include "dsp/engines/ReverbEngineFactory.h"
#include "dsp/engines/RoomReverbEngine.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace vlm;

namespace
{
    // Builds an engine and prepares it for stereo at the given rate and block size.
    template <typename Engine>
    std::unique_ptr<Engine> prepared (double rate = 48000.0, int block = 512)
    {
        auto engine = std::make_unique<Engine>();
        engine->prepare ({ rate, (juce::uint32) block, 2 });
        return engine;
    }

    /** A prepared network engine of the given type, handed to `check` with its network (of
        eight or sixteen lines). */
    template <typename Check>
    void withNetwork (ReverbType type, double rate, Check&& check)
    {
        // The factory returns the interface; the casts below try the 16-line network first, then
        // the 8-line one. Any type with neither fails the test.
        auto engine = ReverbEngineFactory::create (type);
        engine->prepare ({ rate, 512, 2 });

        if (auto* sixteen = dynamic_cast<NetworkReverbEngine<16>*> (engine.get()))
            check (*engine, sixteen->getNetwork());
        else if (auto* eight = dynamic_cast<NetworkReverbEngine<8>*> (engine.get()))
            check (*engine, eight->getNetwork());
        else
            FAIL() << ReverbTypeInfo::names[(int) type] << " has no network";
    }

    // One-pole coefficient exp(-2π f / fs); 900 Hz at 48 kHz gives exp(-0.1178), about 0.889.
    double dampingCoefficient (double hz, double rate)
    {
        return std::exp (-2.0 * juce::MathConstants<double>::pi * hz / rate);
    }
    // Per-pass gain so a loop of `samples` loses 60 dB in `seconds`. For 1000 samples, 1 s and 48
    // kHz this is 10^-0.0625, about 0.866: 1.25 dB per pass, 48 passes a second.
    double loopGain (double samples, double seconds, double rate)
    {
        return std::pow (10.0, -3.0 * samples / (seconds * rate));
    }

    template <typename Engine>
    void expectPrimeLinesAtEverySize()
    {
        // Rates from 8 kHz to 192 kHz and sizes including both ends, 0 and 1.
        for (auto rate : { 8000.0, 44100.0, 48000.0, 96000.0, 192000.0 })
        {
            auto engine = prepared<Engine> (rate);
            const auto& net = engine->getNetwork();

            for (auto size : { 0.0f, 0.13f, 0.5f, 0.77f, 1.0f })
            {
                engine->setSize (size);
                for (int j = 0; j < net.numLines; ++j)
                {
                    const auto d = net.getTargetDelay (j);
                    EXPECT_TRUE (Primes::isPrime ((int) d)) << d << " at " << rate << " Hz, size " << size;
                    // Each delay plus three spare samples must fit strictly inside its line, so
                    // lines are long enough at every rate and size.
                    EXPECT_LT (d + 3.0f, (float) net.getLineLength (j)) << "the line has room for its delay";
                }
            }
        }
    }
}

TEST (NetworkCore, NearestPrime)
{
    // Anything below 2 maps to 2, and a tie goes to the smaller prime: 4 gives 3 and 9 gives 7.
    // 515 and 930 are the Chamber and Ambience cases in the design test below.
    const std::pair<int, int> cases[] { { -5, 2 },    { 0, 2 },     { 2, 2 },     { 3, 3 },       { 4, 3 },     { 9, 7 },    { 24, 23 },
                                        { 339, 337 }, { 747, 743 }, { 588, 587 }, { 3065, 3067 }, { 515, 509 }, { 930, 929 } };

    for (const auto& [c, prime] : cases)
        EXPECT_EQ (Primes::nearest (c), prime) << c;
}

TEST (NetworkCore, EveryTargetDelayIsPrimeAtAnySize)
{
    expectPrimeLinesAtEverySize<RoomReverbEngine>();
    expectPrimeLinesAtEverySize<HallReverbEngine>();
    expectPrimeLinesAtEverySize<ChamberReverbEngine>();
    expectPrimeLinesAtEverySize<AmbienceReverbEngine>();
}

// The damping corner moves linearly from the algorithm's top corner to its bottom one, for example
// Room at 0.5 gives (17000 + 900) / 2 = 8950. Damping outside 0 to 1 is clamped (-0.3 and 7 give
// the end corners), and the corner is capped at 0.49 fs: 15680 at 32 kHz and 3920 at 8 kHz.
TEST (NetworkCore, DampingCorners)
{
    struct Case
    {
        ReverbType engine;
        double rate;
        float damping;
        double hz;
    };
    using enum ReverbType;
    const Case cases[] {
        { Room, 48000.0, 1.0f, 900.0 },     { Room, 48000.0, 0.0f, 17000.0 },     { Room, 48000.0, 0.5f, 8950.0 },
        { Room, 48000.0, -0.3f, 17000.0 },  { Room, 48000.0, 7.0f, 900.0 },       { Room, 32000.0, 0.0f, 15680.0 },
        { Hall, 48000.0, 0.0f, 18000.0 },   { Hall, 48000.0, 1.0f, 1000.0 },      { Hall, 32000.0, 0.0f, 15680.0 },
        { Chamber, 48000.0, 1.0f, 900.0 },  { Ambience, 48000.0, 0.0f, 16000.0 }, { Ambience, 48000.0, 1.0f, 1500.0 },
        { Ambience, 8000.0, 0.0f, 3920.0 }, { Gated, 48000.0, 1.0f, 900.0 },      { Shimmer, 48000.0, 1.0f, 1200.0 },
    };

    for (const auto& c : cases)
        withNetwork (c.engine, c.rate,
                     [&] (IReverbEngine& engine, const auto& net)
                     {
            engine.setDamping (c.damping);
            EXPECT_NEAR (net.getDampingCoefficient(), dampingCoefficient (c.hz, c.rate), 1.0e-6)
                << ReverbTypeInfo::names[(int) c.engine] << " damping " << c.damping << " at " << c.rate;
        });
}

TEST (NetworkCore, LinesAreTheDesignTimesScaledBySizeToPrimes)
{
    // Size scales each algorithm's lines between its two factors; each line is then moved to the
    // nearest prime: within a few samples, or exactly the prime the design works out.
    struct Case
    {
        ReverbType engine;
        float size;
        int line;
        double baseMs, scale;
        float exactly;   // 0: near base x scale
    };
    using enum ReverbType;
    const Case cases[] {
        { Room, 0.0f, 0, 8.3, 0.5, 0.0f },        { Room, 0.0f, 15, 18.3, 0.5, 0.0f }, { Room, 0.5f, 0, 8.3, 0.85, 0.0f },
        { Room, 0.5f, 15, 18.3, 0.85, 0.0f },     { Room, 1.0f, 0, 8.3, 1.2, 0.0f },   { Room, 1.0f, 15, 18.3, 1.2, 0.0f },
        { Hall, 0.0f, 0, 20.4, 0.6, 0.0f },       { Hall, 1.0f, 7, 47.3, 1.35, 0.0f }, { Chamber, 0.5f, 0, 11.3, 0.95, 509.0f },
        { Ambience, 1.0f, 7, 14.9, 1.3, 929.0f },   // under 20 ms at the largest Size
    };

    for (const auto& c : cases)
        withNetwork (c.engine, 48000.0,
                     [&] (IReverbEngine& engine, const auto& net)
                     {
            engine.setSize (c.size);
            const auto d = net.getTargetDelay (c.line);
            const auto where = std::string (ReverbTypeInfo::names[(int) c.engine]) + " line " + std::to_string (c.line);

            // Rows with an exact prime pin the value; the others allow 8 samples, enough to cover
            // rounding and the move to the nearest prime.
            if (c.exactly > 0.0f)
                EXPECT_EQ (d, c.exactly) << where;
            else
                EXPECT_NEAR (d, c.baseMs * 48.0 * c.scale, 8.0) << where << ", size " << c.size;
        });
}

// Distinct primes always have gcd 1, so this also shows no two lines share a delay at any tested
// size.
TEST (RoomEngine, LinesAreMutuallyPrime)
{
    // No two lines' echoes ever line up again.
    auto room = prepared<RoomReverbEngine>();
    const auto& net = room->getNetwork();

    for (auto size : { 0.0f, 0.5f, 1.0f })
    {
        room->setSize (size);

        for (int j = 0; j < net.numLines; ++j)
            for (int k = j + 1; k < net.numLines; ++k)
                EXPECT_EQ (std::gcd ((int) net.getTargetDelay (j), (int) net.getTargetDelay (k)), 1)
                    << "lines " << j << " and " << k << " at size " << size;
    }
}

TEST (NetworkCore, EveryLineDecaysAtTheSetTimeWithALongerLowBand)
{
    // Each line's direct gain loses 60 dB in the Decay time over its length; the low band decays
    // lowFactor times longer, its extra gain topping the direct gain up. Shimmer's lines, which
    // have no low band, decay with the direct gain alone.
    struct Case
    {
        ReverbType engine;
        float size, decay;
        double lowFactor;
    };
    using enum ReverbType;
    const Case cases[] {
        { Room, 0.5f, 0.7f, 1.12 }, { Room, 0.0f, 10.0f, 1.12 },    { Room, 1.0f, 0.05f, 1.12 },
        { Hall, 0.5f, 2.0f, 1.18 }, { Ambience, 1.0f, 0.4f, 1.08 }, { Chamber, 0.3f, 1.2f, 1.15 },
        { Gated, 0.8f, 3.0f, 1.1 }, { Shimmer, 0.5f, 1.5f, 1.0 },   { Shimmer, 1.0f, 10.0f, 1.0 },
    };

    for (const auto& c : cases)
        withNetwork (c.engine, 48000.0,
                     [&] (IReverbEngine& engine, const auto& net)
                     {
            engine.setSize (c.size);
            engine.setDecay (c.decay);

            for (int j = 0; j < net.numLines; ++j)
            {
                const auto d = (double) net.getTargetDelay (j);
                const auto where = std::string (ReverbTypeInfo::names[(int) c.engine]) + " line " + std::to_string (j);
                // The direct gain alone must give the Decay time from this line's own delay.
                EXPECT_NEAR (net.getGainDirect (j), loopGain (d, c.decay, 48000.0), 1.0e-6) << where;
                // Direct plus low gives the low band's longer time; with lowFactor 1.0 (Shimmer)
                // the low gain must be zero.
                EXPECT_NEAR (net.getGainDirect (j) + net.getGainLow (j), loopGain (d, c.lowFactor * c.decay, 48000.0), 1.0e-6) << where;
            }
        });
}

TEST (RoomEngine, LinesHoldTheirLongestDelayWithoutWaste)
{
    // Each line has room for its delay at Size 1 plus the modulation, and less than 6 ms more.
    for (auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        auto room = prepared<RoomReverbEngine> (rate);
        const auto& net = room->getNetwork();
        room->setSize (1.0f);

        for (int j = 0; j < net.numLines; ++j)
        {
            // At Size 1 the longest read adds 0.3 ms of modulation, 14.4 samples at 48 kHz, plus
            // three spare samples.
            const auto longest = net.getTargetDelay (j) + 0.3f * (float) rate / 1000.0f;
            EXPECT_GE ((float) net.getLineLength (j), longest + 3.0f) << j << " at " << rate;
            // Less than 6 ms of slack per line, which is 288 samples at 48 kHz.
            EXPECT_LT ((float) net.getLineLength (j) - net.getTargetDelay (j), 0.006f * (float) rate) << j << " at " << rate;
        }
    }
}

TEST (ChamberEngine, DcLeavesNoOffsetInTheTail)
{
    auto chamber = prepared<ChamberReverbEngine>();
    chamber->setDecay (10.0f);
    chamber->setDamping (0.0f);

    // One second of DC, then silence: the tail rings but does not sit on an offset.
    juce::AudioBuffer<float> buffer (2, 480);
    double sum = 0.0, energy = 0.0;
    int counted = 0;

    // 300 blocks of 480 make 3 s: DC for the first second, then silence. Only the last 1.5 s, from
    // block 150, is measured.
    for (int b = 0; b < 300; ++b)
    {
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), b < 100 ? 0.5f : 0.0f, 480);

        juce::dsp::AudioBlock<float> view (buffer);
        chamber->process (view);

        if (b >= 150)
            for (int i = 0; i < 480; ++i, ++counted)
            {
                sum += buffer.getSample (0, i);
                energy += (double) buffer.getSample (0, i) * buffer.getSample (0, i);
            }
    }

    const auto mean = sum / counted, rms = std::sqrt (energy / counted);
    // Only the mean is tested; the rms is printed so a failure shows how large the tail is beside
    // its offset.
    EXPECT_LT (std::abs (mean), 1.0e-4) << "rms " << rms;
}

TEST (ChamberEngine, PresenceLiftIsOneDecibelAt1100Hz)
{
    for (auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        // The peak design on its own: +1 dB at 1100 Hz with Q 0.65, and near 0 dB far below and
        // far above, with looser bounds at the edges.
        auto coefficients =
            juce::dsp::IIR::Coefficients<float>::makePeakFilter (rate, 1100.0f, 0.65f, juce::Decibels::decibelsToGain (1.0f));
        EXPECT_NEAR (juce::Decibels::gainToDecibels (coefficients->getMagnitudeForFrequency (1100.0, rate)), 1.0, 0.01);
        EXPECT_NEAR (juce::Decibels::gainToDecibels (coefficients->getMagnitudeForFrequency (40.0, rate)), 0.0, 0.05);
        EXPECT_NEAR (juce::Decibels::gainToDecibels (coefficients->getMagnitudeForFrequency (16000.0, rate)), 0.0, 0.1);
    }

    // The same lift measured through the filter the engine uses, on a steady tone.
    PresenceFilter presence;
    presence.prepare (48000.0, 1100.0f, 0.65f, 1.0f);
    // Each tone starts from reset and runs one second; only the second half is measured, so the
    // filter's start-up transient is excluded.
    auto toneGain = [&] (double hz)
    {
        presence.reset();
        const auto tone = testsignals::sine (hz, 48000.0, 48000, 0.5f);
        std::vector<float> out (tone.size());
        for (size_t i = 0; i < tone.size(); ++i)
            out[i] = presence.processLeft (tone[i]);
        return testsignals::decibels (testsignals::rms (out.data() + 24000, 24000) / testsignals::rms (tone.data() + 24000, 24000));
    };
    // Taking the 60 Hz gain away cancels any flat gain the filter adds, leaving the lift itself.
    EXPECT_NEAR (toneGain (1100.0) - toneGain (60.0), 1.0, 0.02);
}

TEST (SafetyClipper, PassesUpToTwoThenBendsAndSilencesNonFinite)
{
    // Up to magnitude 2 the input passes unchanged. Above that it becomes 2 + tanh(|x| - 2) with
    // the input's sign, so 2.5 gives about 2.462 and very large inputs approach 3. Infinities and
    // NaN give 0.
    const std::pair<float, float> cases[] {
        { 0.0f, 0.0f },
        { 1.5f, 1.5f },
        { -2.0f, -2.0f },
        { 2.5f, 2.0f + std::tanh (0.5f) },
        { -3.0f, -(2.0f + std::tanh (1.0f)) },
        { 1.0e30f, 3.0f },
        { std::numeric_limits<float>::infinity(), 0.0f },
        { -std::numeric_limits<float>::infinity(), 0.0f },
        { std::numeric_limits<float>::quiet_NaN(), 0.0f },
    };

    for (const auto& [in, out] : cases)
        EXPECT_FLOAT_EQ (softClip2 (in), out) << in;
}

TEST (PlateEngine, NumbersAt48kHz)
{
    auto plate = std::make_unique<PlateReverbEngine>();
    plate->prepare ({ 48000.0, 512, 2 });
    plate->setSize (0.5f);
    plate->setDecay (1.5f);

    EXPECT_NEAR (plate->getTargetDelay (0), 3280.7f, 0.05f);
    EXPECT_NEAR (plate->getTargetDelay (1), 4179.2f, 0.05f);
    // 72000 is 1.5 s × 48 kHz; the loop counted here is 1632 samples plus delay 0's 3280.68, which
    // gives 10^-0.2047, about 0.6242.
    EXPECT_NEAR (plate->getGain (0), std::pow (10.0, -3.0 * (1632.0 + 3280.68) / 72000.0), 1.0e-5);
    EXPECT_NEAR (plate->getGain (0), 0.6242, 1.0e-4);

    plate->setDamping (1.0f);
    // The plate uses the same 900 Hz and 17 kHz damping corners as Room.
    EXPECT_NEAR (plate->getDampingCoefficient(), dampingCoefficient (900.0, 48000.0), 1.0e-6);
    plate->setDamping (0.0f);
    EXPECT_NEAR (plate->getDampingCoefficient(), dampingCoefficient (17000.0, 48000.0), 1.0e-6);
}

TEST (PlateEngine, StableAtEveryRate)
{
    // The 9 kHz input filter and 4.5 kHz lift would sit above Nyquist at the lowest rates, where
    // their bilinear designs turn unstable: the plate would roar and then fall silent for good.
    for (auto rate : { 8000.0, 11025.0, 16000.0, 22050.0, 48000.0 })
    {
        auto plate = std::make_unique<PlateReverbEngine>();
        plate->prepare ({ rate, 512, 2 });
        plate->setDecay (1.0f);

        juce::AudioBuffer<float> buffer (2, 512);
        float peak = 0.0f;
        double afterSecondHit = 0.0;

        // 200 blocks of 512 with a unit impulse at blocks 0 and 150. Peak below 1 rules out a
        // blow-up; energy after the second hit rules out a plate gone silent.
        for (int b = 0; b < 200; ++b)
        {
            buffer.clear();
            if (b == 0 || b == 150)
                buffer.setSample (0, 0, 1.0f);

            juce::dsp::AudioBlock<float> view (buffer);
            plate->process (view);
            peak = std::max (peak, buffer.getMagnitude (0, 512));
            if (b >= 150)
                afterSecondHit += buffer.getRMSLevel (0, 0, 512);
        }

        EXPECT_LT (peak, 1.0f) << rate << " Hz";
        EXPECT_GT (afterSecondHit, 1.0e-3) << "the plate still answers at " << rate << " Hz";
    }
}

TEST (NetworkCore, ResetSnapsTheDelaysToTheirTargets)
{
    // After a reset the first sample reads at the targets: nothing glides in from the old Size.
    auto hall = prepared<HallReverbEngine>();
    auto plate = std::make_unique<PlateReverbEngine>();
    plate->prepare ({ 48000.0, 512, 2 });

    juce::AudioBuffer<float> buffer (2, 512);
    auto run = [&] (IReverbEngine& engine, int samples)
    {
        buffer.setSize (2, samples, false, false, true);
        for (int c = 0; c < 2; ++c)
            std::copy_n (testsignals::noise (samples, c).begin(), samples, buffer.getWritePointer (c));
        juce::dsp::AudioBlock<float> view (buffer);
        engine.process (view);
    };

    for (IReverbEngine* engine : { (IReverbEngine*) hall.get(), (IReverbEngine*) plate.get() })
    {
        // A 512-sample run at Size 0, then Size 1 with a reset and a single sample: any gliding
        // would leave current and target delays apart.
        engine->setSize (0.0f);
        run (*engine, 512);
        engine->setSize (1.0f);
        engine->reset();
        run (*engine, 1);
    }

    // Exact equality: the reset puts every line's current delay on its target, not just near it.
    for (int j = 0; j < 8; ++j)
        EXPECT_EQ (hall->getNetwork().getCurrentDelay (j), hall->getNetwork().getTargetDelay (j));

    for (int t = 0; t < 2; ++t)
        EXPECT_EQ (plate->getCurrentDelay (t), plate->getTargetDelay (t));
}
