#pragma once

#include "ProcessingChunk.h"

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

    explicit EarlyReflections (const Design& d) : design (d) {}

    void prepare (double sampleRate)
    {
        const auto maxDelay = (int) std::floor (design.maxMs * sampleRate / 1000.0) + 8;

        // The ring is kept twice over, one copy after the other, so a tap's run through a whole
        // piece is one straight read however the ring wraps.
        ringSize = juce::nextPowerOfTwo (maxDelay + 2 + processingChunk);
        buffer.assign (2 * (size_t) ringSize, 0.0f);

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

    /** Pushes n <= processingChunk samples and writes each sample's weighted tap sums. */
    void process (const float* mid, int n, float* outLeft, float* outRight) noexcept
    {
        for (int i = 0; i < n; ++i)
        {
            const auto at = (writeIndex + i) & (ringSize - 1);
            buffer[(size_t) at] = mid[i];
            buffer[(size_t) (at + ringSize)] = mid[i];
        }

        std::fill (outLeft, outLeft + n, 0.0f);
        std::fill (outRight, outRight + n, 0.0f);

        for (size_t t = 0; t < (size_t) tapsPerSide; ++t)
        {
            addTap (left[t], design.weights[t], n, outLeft);
            addTap (right[t], design.weights[t], n, outRight);
        }

        writeIndex = (writeIndex + n) & (ringSize - 1);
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

    /** Adds the tap's weighted reads for the piece's n samples: each the sample `whole` steps
        back, moved `fraction` of the way to the one before it. */
    void addTap (const Tap& tap, float weight, int n, float* out) const noexcept
    {
        const auto* older = buffer.data() + ((writeIndex - tap.whole - 1) & (ringSize - 1));
        const auto* newer = older + 1;

        for (int i = 0; i < n; ++i)
            out[i] += weight * (newer[i] + tap.fraction * (older[i] - newer[i]));
    }

    Design design;
    std::vector<float> buffer;
    int ringSize = 1, writeIndex = 0;
    std::array<Tap, tapsPerSide> left {}, right {};
};
