#pragma once

#include <algorithm>

namespace vlm
{
    /** The highest frequency a filter or corner is placed at, as a fraction of the sample rate: the
        bilinear designs turn unstable towards Nyquist, and at low rates a fixed corner would reach it. */
    inline constexpr double nyquistFraction = 0.49;

    /** 0.49 fs in float, as the float designs and the crossover limits take it. */
    inline float nyquistLimit (double sampleRate) noexcept
    {
        return (float) nyquistFraction * (float) sampleRate;
    }

    /** A corner frequency held below Nyquist (see nyquistFraction). */
    inline float belowNyquist (float hz, double sampleRate) noexcept
    {
        return std::min (hz, nyquistLimit (sampleRate));
    }
    inline double belowNyquist (double hz, double sampleRate) noexcept
    {
        return std::min (hz, nyquistFraction * sampleRate);
    }
}
