#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>

/** A fourth-order Linkwitz-Riley section for up to two channels that computes exactly as the
    framework's juce::dsp::LinkwitzRileyFilter does (the same coefficients, the same operations in
    the same order), but inline and for `Count` neighbouring channels at once: the crossover runs
    seven of them on every sample, and the two channels' chains side by side are one vector
    operation each where the compiler can. */
class LinkwitzRileySection
{
public:
    static constexpr int maxChannels = 2;

    void prepare (double newSampleRate)
    {
        sampleRate = newSampleRate;
        update();
        reset();
    }

    void reset() noexcept { s1 = s2 = s3 = s4 = {}; }

    void setCutoffFrequency (float hz) noexcept
    {
        cutoff = hz;
        update();
    }

    /** The low-pass and the high-pass outputs (the high one as the all-pass less the low) of
        channels first .. first + Count - 1. */
    template <size_t Count>
    void split (size_t first, const float* x, float* low, float* high) noexcept
    {
        for (size_t k = 0, c = first; k < Count; ++k, ++c)
        {
            const auto yH = (x[k] - (R2 + g) * s1[c] - s2[c]) * h;

            const auto yB = g * yH + s1[c];
            s1[c] = g * yH + yB;

            const auto yL = g * yB + s2[c];
            s2[c] = g * yB + yL;

            const auto yH2 = (yL - (R2 + g) * s3[c] - s4[c]) * h;

            const auto yB2 = g * yH2 + s3[c];
            s3[c] = g * yH2 + yB2;

            const auto yL2 = g * yB2 + s4[c];
            s4[c] = g * yB2 + yL2;

            low[k] = yL2;
            high[k] = yL - R2 * yB + yH - yL2;
        }
    }

    /** The all-pass with the same phase as the split, in place. */
    template <size_t Count>
    void allpass (size_t first, float* x) noexcept
    {
        for (size_t k = 0, c = first; k < Count; ++k, ++c)
        {
            const auto yH = (x[k] - (R2 + g) * s1[c] - s2[c]) * h;

            const auto yB = g * yH + s1[c];
            s1[c] = g * yH + yB;

            const auto yL = g * yB + s2[c];
            s2[c] = g * yB + yL;

            x[k] = yL - R2 * yB + yH;
        }
    }

private:
    void update() noexcept
    {
        g = (float) std::tan (juce::MathConstants<double>::pi * cutoff / sampleRate);
        R2 = (float) std::sqrt (2.0);
        h = (float) (1.0 / (1.0 + R2 * g + g * g));
    }

    std::array<float, maxChannels> s1 {}, s2 {}, s3 {}, s4 {};
    double sampleRate = 44100.0;
    float cutoff = 2000.0f, g = 0.0f, R2 = 0.0f, h = 0.0f;
};

/** Splits one sample of one channel into four bands with three fourth-order Linkwitz-Riley
    crossovers. The lower bands pass allpasses at the upper split points, so the four bands
    add back to an allpassed copy of the input: flat magnitude. */
class CrossoverNetwork
{
public:
    static constexpr int numBands = 4;

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();

    /** The caller keeps 20 <= f1 < f2 < f3 <= 0.49 x sample rate. */
    void setSplitFrequencies (float f1, float f2, float f3);

    void processSample (int channel, float x, float (&out)[numBands]) noexcept
    {
        float bands[numBands][1];
        processChannels<1> ((size_t) channel, &x, bands);

        for (size_t b = 0; b < numBands; ++b)
            out[b] = bands[b][0];
    }

    /** One sample of channels first .. first + Count - 1 (Count <= 2), side by side: x holds
        their inputs, bands[b] their outputs in band b. */
    template <size_t Count>
    void processChannels (size_t first, const float* x, float (&bands)[numBands][Count]) noexcept
    {
        float high1[Count], high2[Count];
        split1.split<Count> (first, x, bands[0], high1);
        split2.split<Count> (first, high1, bands[1], high2);
        split3.split<Count> (first, high2, bands[2], bands[3]);

        comp2.allpass<Count> (first, bands[0]);
        comp3Low.allpass<Count> (first, bands[0]);
        comp3Mid.allpass<Count> (first, bands[1]);
    }

private:
    LinkwitzRileySection split1, split2, split3;
    LinkwitzRileySection comp2, comp3Low, comp3Mid;
};
