#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cmath>
#include <vector>

/** A tapped line of discrete early echoes: five weighted taps per side read from one line fed
    with the mid signal. The taps never move, so their whole and fractional parts are worked out
    once; each read is a linear interpolation between the two stored neighbours. */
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

    void prepare (double sampleRate, int /*maximumBlockSize*/)
    {
        const auto maxDelay = (int) std::floor (design.maxMs * sampleRate / 1000.0) + 8;
        buffer.assign ((size_t) juce::nextPowerOfTwo (maxDelay + 2), 0.0f);
        mask = (int) buffer.size() - 1;

        for (size_t t = 0; t < (size_t) tapsPerSide; ++t)
        {
            setTap (left[t], (float) (design.leftMs[t] * sampleRate / 1000.0), maxDelay);
            setTap (right[t], (float) (design.rightMs[t] * sampleRate / 1000.0), maxDelay);
        }

        reset();
    }

    void reset()
    {
        std::fill (buffer.begin(), buffer.end(), 0.0f);
        writeIndex = 0;
    }

    /** Pushes one sample and returns the weighted tap sums. */
    Output process (float mid) noexcept
    {
        buffer[(size_t) writeIndex] = mid;

        Output out { 0.0f, 0.0f };

        for (size_t t = 0; t < (size_t) tapsPerSide; ++t)
        {
            out.left += design.weights[t] * read (left[t]);
            out.right += design.weights[t] * read (right[t]);
        }

        writeIndex = (writeIndex + 1) & mask;
        return out;
    }

private:
    struct Tap
    {
        int whole = 0;
        float fraction = 0.0f;
    };

    static void setTap (Tap& tap, float delay, int maxDelay)
    {
        const auto limited = juce::jlimit (0.0f, (float) maxDelay, delay);
        tap.whole = (int) std::floor (limited);
        tap.fraction = limited - (float) tap.whole;
    }

    /** The sample `whole` steps back, moved `fraction` of the way to the one before it. */
    float read (const Tap& tap) const noexcept
    {
        const auto newer = buffer[(size_t) ((writeIndex - tap.whole) & mask)];
        const auto older = buffer[(size_t) ((writeIndex - tap.whole - 1) & mask)];
        return newer + tap.fraction * (older - newer);
    }

    Design design;
    std::vector<float> buffer;
    int mask = 0, writeIndex = 0;
    std::array<Tap, tapsPerSide> left {}, right {};
};
