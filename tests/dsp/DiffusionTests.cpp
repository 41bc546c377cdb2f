#include "dsp/reverb/DiffuserAllpass.h"
#include "dsp/reverb/StereoDiffuser.h"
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
