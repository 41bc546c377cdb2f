#pragma once

#include <cmath>

/** A unit-amplitude sine made by rotating a phasor: (x, y) turns by w each step, in double. */
struct SineRotator
{
    void prepare (double hz, double sampleRate, float startPhase)
    {
        const auto w = 2.0 * 3.141592653589793 * hz / sampleRate;
        cosW = std::cos (w);
        sinW = std::sin (w);
        x = (double) std::cos (startPhase);
        y = (double) std::sin (startPhase);
    }

    /** Advances one step and returns the new sine value. */
    double next() noexcept
    {
        const auto nx = x * cosW - y * sinW;
        y = x * sinW + y * cosW;
        x = nx;
        return y;
    }

    double cosW = 1.0, sinW = 0.0, x = 1.0, y = 0.0;
};
