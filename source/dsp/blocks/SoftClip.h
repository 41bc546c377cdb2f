#pragma once

#include <cmath>

namespace vlm
{
    /** The engines' safety clipper: transparent up to |x| = 2, then a tanh knee towards 3;
        NaN and infinities become silence. */
    inline float softClip2 (float x) noexcept
    {
        const auto magnitude = std::abs (x);

        if (magnitude <= 2.0f)
            return x;

        if (! std::isfinite (x))
            return 0.0f;

        return std::copysign (2.0f + std::tanh (magnitude - 2.0f), x);
    }
}
