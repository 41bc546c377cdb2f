#pragma once

#include "dsp/blocks/delays/DelayLine.h"

#include <algorithm>
#include <array>

namespace vlm
{
    /** A Schroeder all-pass on a fractional delay line: H(z) = (z^-D - g) / (1 - g z^-D).
        The owner sets the line's maximum and current delay. */
    struct DiffuserAllpass
    {
        float processSample (float x) noexcept
        {
            // Reading before this sample's write gives exactly the set delay.
            const auto d = line.read();
            const auto y = d - g * x;
            line.push (x + g * y);
            return y;
        }

        /** n samples in place, as n calls of processSample give them: in runs whose reads all
            reach back past the run, so each run reads, then works out, then writes as a whole. */
        void processBlock (float* x, int n) noexcept
        {
            constexpr int longestRun = 64;
            std::array<float, longestRun> delayed, written;

            for (int start = 0; start < n;)
            {
                const auto m = std::min ({ n - start, line.getClearRun(), longestRun });
                line.readRun (delayed.data(), m);

                auto* run = x + start;
                for (int i = 0; i < m; ++i)
                {
                    const auto y = delayed[(size_t) i] - g * run[i];
                    written[(size_t) i] = run[i] + g * y;
                    run[i] = y;
                }

                line.push (written.data(), m);
                start += m;
            }
        }

        void reset() { line.reset(); }

        LinearDelayLine line;
        float g = 0.6f;
    };
}
