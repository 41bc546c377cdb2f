#include "dsp/blocks/diffusion/DiffuserAllpass.h"
#include "dsp/blocks/diffusion/StereoDiffuser.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

using namespace vlm;

TEST (StereoDiffuser, DelaysAreDeterministicAndSpreadOverEachStep)
{
    StereoDiffuser<8> a, b;
    a.prepare (48000.0, 4.3f, 2801);
    b.prepare (48000.0, 4.3f, 2801);

    const auto base = 4.3 * 48.0;

    for (int s = 0; s < 4; ++s)
        for (int k = 0; k < 8; ++k)
        {
            const auto length = (double) a.lengthAt (s, k);
            EXPECT_EQ (a.lengthAt (s, k), b.lengthAt (s, k));
            EXPECT_EQ (a.signAt (s, k), b.signAt (s, k));

            // Channel k of step s lies in [(k + 0.15) / 8, (k + 0.85) / 8] of 2^s x base.
            const auto range = (1 << s) * base;
            EXPECT_GE (length, std::round ((k + 0.15) / 8.0 * range) - 1.0);
            EXPECT_LE (length, std::round ((k + 0.85) / 8.0 * range) + 1.0);
        }

    StereoDiffuser<8> otherSeed;
    otherSeed.prepare (48000.0, 4.3f, 2802);
    int differences = 0;
    for (int k = 0; k < 8; ++k)
        differences += otherSeed.lengthAt (0, k) != a.lengthAt (0, k) ? 1 : 0;
    EXPECT_GT (differences, 0);
}

TEST (StereoDiffuser, NoDelayIsShorterThanOneSample)
{
    StereoDiffuser<8> diffuser;
    diffuser.prepare (8000.0, 1.1f, 4211);   // the first step spans under 9 samples here

    EXPECT_EQ (diffuser.lengthAt (0, 0), 1u);
    for (int s = 0; s < 4; ++s)
        for (int k = 0; k < 8; ++k)
            EXPECT_GE (diffuser.lengthAt (s, k), 1u);
}

template <typename Diffuser>
double outputEnergyOfImpulse (Diffuser& diffuser, float mid, float side)
{
    double energy = 0.0;
    for (int i = 0; i < 20000; ++i)
    {
        const auto m = i == 0 ? mid : 0.0f;
        const auto s = i == 0 ? side : 0.0f;
        typename Diffuser::Channels out;
        diffuser.processBlock (&m, &s, 1, out);

        for (const auto& channel : out)
            energy += (double) channel[0] * channel[0];
    }
    return energy;
}

TEST (StereoDiffuser, KeepsTheInputsEnergy)
{
    // An impulse of L = 1, R = 0 enters as 1/sqrt(N) on the even channels: energy 1/2.
    StereoDiffuser<8> eight;
    eight.prepare (48000.0, 4.3f, 2801);
    EXPECT_NEAR (outputEnergyOfImpulse (eight, 0.5f, 0.5f), 0.5, 1.0e-5);

    StereoDiffuser<16> sixteen;
    sixteen.prepare (44100.0, 2.2f, 1907);
    EXPECT_NEAR (outputEnergyOfImpulse (sixteen, 1.0f, 0.0f), 1.0, 1.0e-5);

    // reset clears the delays: the same impulse gives the same energy again.
    sixteen.reset();
    EXPECT_NEAR (outputEnergyOfImpulse (sixteen, 1.0f, 0.0f), 1.0, 1.0e-5);
}

/** Entry (r, c) of Sylvester's Hadamard matrix: -1 where r and c share an odd number of set bits. */
static double sylvesterSign (size_t r, size_t c)
{
    auto odd = false;
    for (auto shared = r & c; shared != 0; shared &= shared - 1)
        odd = ! odd;

    return odd ? -1.0 : 1.0;
}

/** The diffuser as its description reads, a sample at a time in doubles: each step delays every
    channel by its length with its polarity, then mixes by the Hadamard matrix over sqrt(N). */
template <size_t N>
class DiffuserModel
{
public:
    explicit DiffuserModel (const StereoDiffuser<N>& d) : diffuser (d)
    {
        for (auto& step : histories)
            for (auto& history : step)
                history.assign (5000, 0.0);
    }

    std::array<double, N> process (float mid, float side)
    {
        std::array<double, N> v;
        for (size_t k = 0; k < N; ++k)
            v[k] = ((k & 1) == 0 ? (double) mid + side : (double) mid - side) / std::sqrt ((double) N);

        for (int s = 0; s < StereoDiffuser<N>::numSteps; ++s)
        {
            std::array<double, N> delayed;
            for (size_t k = 0; k < N; ++k)
            {
                auto& history = histories[(size_t) s][k];
                history[written % history.size()] = v[k];
                delayed[k] =
                    diffuser.signAt (s, (int) k) * history[(written + history.size() - diffuser.lengthAt (s, (int) k)) % history.size()];
            }

            for (size_t r = 0; r < N; ++r)
            {
                v[r] = 0.0;
                for (size_t c = 0; c < N; ++c)
                    v[r] += sylvesterSign (r, c) * delayed[c] / std::sqrt ((double) N);
            }
        }

        ++written;
        return v;
    }

private:
    const StereoDiffuser<N>& diffuser;
    std::array<std::array<std::vector<double>, N>, StereoDiffuser<N>::numSteps> histories;
    size_t written = 0;
};

/** Runs a diffuser over the signal in pieces of the given sizes, over and over, and checks every
    channel's every sample against the model; returns the channels, sample by sample. */
template <size_t N>
std::vector<std::array<float, N>> diffuseInPieces (double sampleRate, float spanMs, unsigned seed, const std::vector<int>& pieceSizes)
{
    StereoDiffuser<N> diffuser;
    diffuser.prepare (sampleRate, spanMs, seed);
    DiffuserModel<N> model (diffuser);

    const auto mid = testsignals::noise (6000, 3);
    const auto side = testsignals::noise (6000, 4, 0.3f);
    std::vector<std::array<float, N>> out;

    for (size_t at = 0, piece = 0; at < mid.size(); ++piece)
    {
        const auto n = std::min (pieceSizes[piece % pieceSizes.size()], (int) (mid.size() - at));
        typename StereoDiffuser<N>::Channels channels;
        diffuser.processBlock (mid.data() + at, side.data() + at, n, channels);

        for (int i = 0; i < n; ++i)
        {
            const auto expected = model.process (mid[at + (size_t) i], side[at + (size_t) i]);
            std::array<float, N> sample;
            for (size_t k = 0; k < N; ++k)
            {
                sample[k] = channels[k][(size_t) i];
                EXPECT_NEAR (sample[k], expected[k], 1.0e-6) << "channel " << k << ", sample " << at + (size_t) i;
            }
            out.push_back (sample);
        }

        at += (size_t) n;
    }

    return out;
}

TEST (StereoDiffuser, IsItsDelaysPolaritiesAndMixesWhateverThePieces)
{
    // Whole pieces, a piece of one, odd pieces that leave part of an eight-sample slice; at 8 kHz
    // the first steps' delays are shorter than a slice.
    const std::vector<std::vector<int>> pieceSizes { { 32 }, { 1 }, { 7, 32, 13, 1, 24 } };

    for (auto rate : { 8000.0, 48000.0 })
    {
        const auto wholePieces16 = diffuseInPieces<16> (rate, 2.2f, 1907, pieceSizes[0]);
        const auto wholePieces8 = diffuseInPieces<8> (rate, 4.3f, 2801, pieceSizes[0]);

        // However the signal is cut, every value is computed the same way.
        for (size_t p = 1; p < pieceSizes.size(); ++p)
        {
            EXPECT_TRUE (diffuseInPieces<16> (rate, 2.2f, 1907, pieceSizes[p]) == wholePieces16) << rate << " Hz";
            EXPECT_TRUE (diffuseInPieces<8> (rate, 4.3f, 2801, pieceSizes[p]) == wholePieces8) << rate << " Hz";
        }
    }
}

TEST (DiffuserAllpass, PassesEveryFrequencyAtUnityGain)
{
    for (auto frequency : { 50.0, 440.0, 3000.0, 15000.0 })
    {
        DiffuserAllpass allpass;
        allpass.g = 0.6f;
        allpass.line.setMaximumDelayInSamples (400);
        allpass.line.setDelay (237.0f);

        const auto in = testsignals::sine (frequency, 48000.0, 48000, 0.5f);
        std::vector<float> out (in.size());
        for (size_t i = 0; i < in.size(); ++i)
            out[i] = allpass.processSample (in[i]);

        EXPECT_NEAR (testsignals::rms (out.data() + 24000, 24000), testsignals::rms (in.data() + 24000, 24000), 1.0e-3)
            << frequency << " Hz";
    }
}
