#pragma once

#include "dsp/blocks/Milliseconds.h"
#include "dsp/blocks/ProcessingChunk.h"
#include "dsp/blocks/delays/DelayInterpolation.h"
#include "dsp/blocks/delays/DelayRun.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cmath>
#include <vector>

namespace vlm
{
    /** A tapped line of discrete early echoes: five weighted taps per side read from one line fed
        with the mid signal. The taps never move, so their whole and fractional parts are worked out
        once; each read is a linear interpolation between the two stored neighbours, over the whole
        piece in one straight run (the line is a DelayRun). */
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
            const auto maxDelay = (int) std::floor (msToSamples (design.maxMs, sampleRate)) + 8;

            // A tap reads its sample and the one before it.
            line.setSize (maxDelay + 1, 8 * processingChunk);
            buffer.assign ((size_t) line.getStorageSize(), 0.0f);

            for (size_t t = 0; t < (size_t) tapsPerSide; ++t)
            {
                setTap (left[t], (float) msToSamples (design.leftMs[t], sampleRate), maxDelay);
                setTap (right[t], (float) msToSamples (design.rightMs[t], sampleRate), maxDelay);
            }

            reset();
        }

        void reset()
        {
            std::fill (buffer.begin(), buffer.end(), 0.0f);
            line.reset();
        }

        /** Pushes n <= processingChunk samples and writes each sample's weighted tap sums. */
        void process (const float* mid, int n, float* outLeft, float* outRight) noexcept
        {
            auto* data = buffer.data();
            auto* now = data + line.startBlock (n, [data] (int from, int count) { DelayRun::moveBack (data, from, count); });
            std::copy (mid, mid + n, now);

            std::fill (outLeft, outLeft + n, 0.0f);
            std::fill (outRight, outRight + n, 0.0f);

            for (size_t t = 0; t < (size_t) tapsPerSide; ++t)
            {
                addTap (now, left[t], design.weights[t], n, outLeft);
                addTap (now, right[t], design.weights[t], n, outRight);
            }
        }

    private:
        struct Tap
        {
            int whole = 0;
            float fraction = 0.0f;
        };

        using Linear = delayInterpolation::Linear;

        static void setTap (Tap& tap, float delay, int maxDelay)
        {
            Linear::locate (juce::jlimit (0.0f, (float) maxDelay, delay), tap.whole, tap.fraction);
        }

        /** Adds the tap's weighted reads for the piece's n samples, which start at `now`: each the
            sample `whole` steps back, moved `fraction` of the way to the one before it. */
        static void addTap (const float* now, const Tap& tap, float weight, int n, float* out) noexcept
        {
            const auto* newer = now - tap.whole;
            const auto* older = newer - 1;

            for (int i = 0; i < n; ++i)
                out[i] += weight * Linear::between (newer[i], older[i], tap.fraction);
        }

        Design design;
        std::vector<float> buffer;
        DelayRun line;
        std::array<Tap, tapsPerSide> left {}, right {};
    };
}
