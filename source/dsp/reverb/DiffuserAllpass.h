#pragma once

#include "dsp/reverb/DelayLine.h"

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

        void reset() { line.reset(); }

        LinearDelayLine line;
        float g = 0.6f;
    };
}
