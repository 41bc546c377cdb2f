#pragma once

#include <juce_dsp/juce_dsp.h>

#include <vector>

/** A fourth-order Linkwitz-Riley section that computes exactly as the framework's
    juce::dsp::LinkwitzRileyFilter does (the same coefficients, the same operations in the same
    order), but inline: the crossover runs seven of them on every sample of every channel, and a
    call into the framework for each cost more than the arithmetic. */
class LinkwitzRileySection
{
public:
    void prepare (double newSampleRate, int numChannels)
    {
        sampleRate = newSampleRate;
        update();
        state.assign ((size_t) numChannels, State {});
    }

    void reset() { std::fill (state.begin(), state.end(), State {}); }

    void setCutoffFrequency (float hz) noexcept
    {
        cutoff = hz;
        update();
    }

    /** The low-pass and the high-pass outputs (the high one as the all-pass less the low). */
    void split (int channel, float x, float& low, float& high) noexcept
    {
        auto& s = state[(size_t) channel];
        const auto yH = (x - (R2 + g) * s.s1 - s.s2) * h;

        const auto yB = g * yH + s.s1;
        s.s1 = g * yH + yB;

        const auto yL = g * yB + s.s2;
        s.s2 = g * yB + yL;

        const auto yH2 = (yL - (R2 + g) * s.s3 - s.s4) * h;

        const auto yB2 = g * yH2 + s.s3;
        s.s3 = g * yH2 + yB2;

        const auto yL2 = g * yB2 + s.s4;
        s.s4 = g * yB2 + yL2;

        low = yL2;
        high = yL - R2 * yB + yH - yL2;
    }

    /** The all-pass with the same phase as the split. */
    float allpass (int channel, float x) noexcept
    {
        auto& s = state[(size_t) channel];
        const auto yH = (x - (R2 + g) * s.s1 - s.s2) * h;

        const auto yB = g * yH + s.s1;
        s.s1 = g * yH + yB;

        const auto yL = g * yB + s.s2;
        s.s2 = g * yB + yL;

        return yL - R2 * yB + yH;
    }

private:
    struct State { float s1 = 0.0f, s2 = 0.0f, s3 = 0.0f, s4 = 0.0f; };

    void update() noexcept
    {
        g = (float) std::tan (juce::MathConstants<double>::pi * cutoff / sampleRate);
        R2 = (float) std::sqrt (2.0);
        h = (float) (1.0 / (1.0 + R2 * g + g * g));
    }

    std::vector<State> state;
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
        float low1, high1, low2, high2, low3, high3;
        split1.split (channel, x, low1, high1);
        split2.split (channel, high1, low2, high2);
        split3.split (channel, high2, low3, high3);

        out[0] = comp3Low.allpass (channel, comp2.allpass (channel, low1));
        out[1] = comp3Mid.allpass (channel, low2);
        out[2] = low3;
        out[3] = high3;
    }

private:
    LinkwitzRileySection split1, split2, split3;
    LinkwitzRileySection comp2, comp3Low, comp3Mid;
};
