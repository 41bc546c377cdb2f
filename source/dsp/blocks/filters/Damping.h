#pragma once

#include "dsp/blocks/filters/Nyquist.h"
#include "dsp/blocks/filters/OnePole.h"

#include <algorithm>

namespace vlm
{
    /** The damping law the engines share: Damping 0..1 moves a one-pole low-pass corner from fMax
        down to fMin (a negative or NaN value keeps fMax), limited to 20 Hz .. 0.49 fs; the result is
        the filter's pole a = exp(-2 pi f / fs) (OnePole.h). */
    inline float dampingCoefficient (float damping, float fMax, float fMin, double sampleRate) noexcept
    {
        auto f = damping > 0.0f ? fMax - (fMax - fMin) * std::min (damping, 1.0f) : fMax;
        f = belowNyquist (f, sampleRate);
        f = std::max (f, 20.0f);
        return (float) onePolePoleAtHz ((double) f, sampleRate);
    }
}
