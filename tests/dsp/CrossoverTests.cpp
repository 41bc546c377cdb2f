/*
 * Tests CrossoverNetwork, which splits each channel into four bands at three split frequencies.
 * preparedNetwork prepares a network for a rate and channel count and then sets the splits.
 * splitIntoBands runs a signal through the network and returns the four band signals. The tests
 * check that the bands sum to a flat magnitude, that each band keeps its range and meets its
 * neighbour 6 dB down, and that channels share no state and reset clears them. They also check
 * that the network matches juce's LinkwitzRileyFilter wired the same way, float for float.
 */
#include "support/CrossoverBands.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

using namespace vlm;

namespace
{
    // A sample rate and three split frequencies, given in rising order.
    struct Splits
    {
        double sampleRate;
        float f1, f2, f3;
    };

    // The splits are set after prepare; the block size is fixed at 512.
    CrossoverNetwork preparedNetwork (const Splits& s, int channels = 2)
    {
        CrossoverNetwork network;
        network.prepare ({ s.sampleRate, 512, (juce::uint32) channels });
        network.setSplitFrequencies (s.f1, s.f2, s.f3);
        return network;
    }

}

TEST (CrossoverNetwork, FourBandSumHasFlatMagnitude)
{
    // Covers ordinary splits, three 5% apart, splits just under Nyquist (21609 Hz at 44.1 kHz,
    // 3920 Hz at 8 kHz), splits down at 20 Hz, and wide spacing at 192 kHz.
    const Splits cases[] {
        { 48000.0, 200.0f, 1000.0f, 5000.0f }, { 48000.0, 500.0f, 525.0f, 551.25f },  { 44100.0, 20000.0f, 21000.0f, 21609.0f },
        { 44100.0, 20.0f, 21.0f, 22.05f },     { 96000.0, 80.0f, 2500.0f, 16000.0f }, { 8000.0, 100.0f, 1000.0f, 3920.0f },
        { 192000.0, 30.0f, 300.0f, 30000.0f },
    };

    // 2^17 = 131072 samples, about 2.7 s at 48 kHz.
    constexpr int order = 17;   // long enough for the allpass ringing of a 20 Hz split to die out

    for (const auto& s : cases)
    {
        SCOPED_TRACE (juce::String (s.f1) + " / " + juce::String (s.f2) + " / " + juce::String (s.f3) + " at "
                      + juce::String (s.sampleRate));

        auto network = preparedNetwork (s);
        std::vector<float> impulse ((size_t) 1 << order, 0.0f);
        impulse[0] = 1.0f;

        // Summing the four bands' impulse responses gives the network's overall response. Every
        // bin within 1e-3 of 1 means the split loses and adds no level at any frequency.
        const auto bands = splitIntoBands (network, impulse);
        std::vector<float> sum (impulse.size());
        for (size_t i = 0; i < sum.size(); ++i)
            sum[i] = bands[0][i] + bands[1][i] + bands[2][i] + bands[3][i];

        const auto spectrum = testsignals::magnitudeSpectrum (sum, order);
        const auto [lowest, highest] = std::minmax_element (spectrum.begin(), spectrum.end());
        EXPECT_NEAR (*lowest, 1.0f, 1.0e-3f);
        EXPECT_NEAR (*highest, 1.0f, 1.0e-3f);
    }
}

TEST (CrossoverNetwork, BandsSeparateAndMeetSixDecibelsDown)
{
    const Splits s { 48000.0, 200.0f, 1000.0f, 5000.0f };
    constexpr int length = 48000;
    // One second of tone; only the last half second is measured.
    constexpr int settled = 24000;   // measure the second half, after the filters settle

    auto levels = [&] (double frequency)
    {
        auto network = preparedNetwork (s);
        const auto bands = splitIntoBands (network, testsignals::sine (frequency, s.sampleRate, length, 1.0f));
        std::array<double, 4> db {};
        for (size_t b = 0; b < 4; ++b)
            db[b] = testsignals::decibels (testsignals::rms (bands[b].data() + settled, length - settled) * std::sqrt (2.0));
        return db;
    };

    // A tone inside a band comes out almost only there.
    const std::pair<double, size_t> inside[] { { 100.0, 0 }, { 500.0, 1 }, { 2000.0, 2 }, { 10000.0, 3 } };

    for (const auto& [frequency, band] : inside)
    {
        const auto db = levels (frequency);
        for (size_t b = 0; b < 4; ++b)
            if (b != band)
            {
                // Every other band must be at least 20 dB below the band the tone belongs to.
                EXPECT_LT (db[b], db[band] - 20.0) << frequency << " Hz leaks into band " << b;
            }
        EXPECT_GT (db[band], -1.0) << frequency << " Hz";
    }

    // At each split the two bands that meet there are both 6 dB down.
    const std::tuple<double, size_t, size_t> splits[] { { 200.0, 0, 1 }, { 1000.0, 1, 2 }, { 5000.0, 2, 3 } };

    for (const auto& [frequency, below, above] : splits)
    {
        const auto db = levels (frequency);
        // -6.02 dB is amplitude 0.5: at a split each of the two meeting bands passes half.
        EXPECT_NEAR (db[below], -6.02, 0.1) << frequency << " Hz";
        EXPECT_NEAR (db[above], -6.02, 0.1) << frequency << " Hz";
    }
}

TEST (CrossoverNetwork, ChannelsAreIndependentAndResetIsSilent)
{
    auto network = preparedNetwork ({ 48000.0, 200.0f, 1000.0f, 5000.0f });
    const auto noise = testsignals::noise (4096);

    // The channels are fed in turn at each sample. Exact zeros on the silent right channel show
    // that no filter state is shared with the left.
    for (auto x : noise)
    {
        float left[4], right[4];
        network.processSample (0, x, left);
        network.processSample (1, 0.0f, right);

        for (auto y : right)
            ASSERT_EQ (y, 0.0f);
    }

    // Reset follows 4096 samples of noise, so exact zeros afterwards mean all filter state was
    // cleared.
    network.reset();

    for (int i = 0; i < 1024; ++i)
    {
        float out[4];
        network.processSample (0, 0.0f, out);
        for (auto y : out)
            ASSERT_EQ (y, 0.0f);
    }
}

TEST (CrossoverNetwork, ComputesAsTheFrameworksFiltersBitForBit)
{
    // The framework's Linkwitz-Riley filters wired as the network is, each channel run alone
    // through every sample: the network's inline sections must give the same floats, also while
    // the splits glide sample by sample and the channels are taken in turn at each sample.
    using Filter = juce::dsp::LinkwitzRileyFilter<float>;
    constexpr double rate = 48000.0;
    constexpr int length = 4096;
    const std::array<std::vector<float>, 2> in { testsignals::noise (length), testsignals::noise (length, 7) };
    // While gliding, f ramps from 0 toward 1 over the signal. At sample 2048 the splits are 300,
    // 2000 and 3750 Hz.
    auto splitsAt = [] (int i, bool gliding)
    {
        const auto f = gliding ? (float) i / (float) length : 0.0f;
        return std::array<float, 3> { 200.0f * (1.0f + f), 1000.0f * (1.0f + 2.0f * f), 5000.0f * (1.0f - 0.5f * f) };
    };

    for (const auto gliding : { false, true })
    {
        SCOPED_TRACE (gliding ? "gliding" : "resting");
        std::array<std::array<std::vector<float>, 4>, 2> expected;

        for (size_t c = 0; c < 2; ++c)
        {
            // Each channel gets its own filters, prepared for one channel, so it runs alone
            // through every sample.
            Filter split1, split2, split3, comp2, comp3Low, comp3Mid;
            for (auto* allpass : { &comp2, &comp3Low, &comp3Mid })
                allpass->setType (Filter::Type::allpass);
            for (auto* filter : { &split1, &split2, &split3, &comp2, &comp3Low, &comp3Mid })
                filter->prepare ({ rate, 512, 1 });

            for (auto& band : expected[c])
                band.resize (length);

            // The cutoffs are set at every sample, also when resting, as the network is given its
            // splits at every sample below.
            for (int i = 0; i < length; ++i)
            {
                const auto f = splitsAt (i, gliding);
                split1.setCutoffFrequency (f[0]);
                split2.setCutoffFrequency (f[1]);
                comp2.setCutoffFrequency (f[1]);
                for (auto* filter : { &split3, &comp3Low, &comp3Mid })
                    filter->setCutoffFrequency (f[2]);

                float low1, high1, low2, high2, low3, high3;
                // Each split feeds its high output to the next. The lowest band passes allpasses
                // at the second and third splits, and the second band one at the third split, so
                // all four bands line up in phase.
                split1.processSample (0, in[c][(size_t) i], low1, high1);
                split2.processSample (0, high1, low2, high2);
                split3.processSample (0, high2, low3, high3);
                expected[c][0][(size_t) i] = comp3Low.processSample (0, comp2.processSample (0, low1));
                expected[c][1][(size_t) i] = comp3Mid.processSample (0, low2);
                expected[c][2][(size_t) i] = low3;
                expected[c][3][(size_t) i] = high3;
            }
        }

        CrossoverNetwork network;
        network.prepare ({ rate, 512, 2 });

        for (int i = 0; i < length; ++i)
        {
            const auto f = splitsAt (i, gliding);
            // One split update serves both channels, which are then processed in turn within the
            // same sample.
            network.setSplitFrequencies (f[0], f[1], f[2]);

            for (size_t c = 0; c < 2; ++c)
            {
                float out[4];
                network.processSample ((int) c, in[c][(size_t) i], out);

                for (size_t b = 0; b < 4; ++b)
                    ASSERT_EQ (out[b], expected[c][b][(size_t) i]) << "channel " << c << ", band " << b << ", sample " << i;
            }
        }
    }
}
