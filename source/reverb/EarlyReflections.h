#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>

/** A tapped line of discrete early echoes: five weighted taps per side read from one line fed
    with the mid signal. */
class EarlyReflections
{
public:
    static constexpr int tapsPerSide = 5;

    struct Design
    {
        float maxMs;
        std::array<float, tapsPerSide> leftMs, rightMs, weights;
    };

    struct Output
    {
        float left, right;
    };

    explicit EarlyReflections (const Design& d) : design (d) {}

    void prepare (double sampleRate, int maximumBlockSize)
    {
        line.setMaximumDelayInSamples ((int) std::floor (design.maxMs * sampleRate / 1000.0) + 8);
        line.prepare ({ sampleRate, (juce::uint32) juce::jmax (1, maximumBlockSize), 1 });

        for (size_t t = 0; t < (size_t) tapsPerSide; ++t)
        {
            leftDelay[t] = (float) (design.leftMs[t] * sampleRate / 1000.0);
            rightDelay[t] = (float) (design.rightMs[t] * sampleRate / 1000.0);
        }
    }

    void reset() { line.reset(); }

    /** Pushes one sample and returns the weighted tap sums; the read position advances once. */
    Output process (float mid) noexcept
    {
        line.pushSample (0, mid);

        Output out { 0.0f, 0.0f };

        for (size_t t = 0; t < (size_t) tapsPerSide; ++t)
        {
            out.left += design.weights[t] * line.popSample (0, leftDelay[t], false);
            out.right += design.weights[t] * line.popSample (0, rightDelay[t], false);
        }

        line.popSample (0, leftDelay[0], true);   // advances the read position
        return out;
    }

private:
    Design design;
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> line;
    std::array<float, tapsPerSide> leftDelay {}, rightDelay {};
};
