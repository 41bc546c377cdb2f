#pragma once

#include <cstdint>
#include <cstring>

namespace vlm
{
    /** 0 for NaN and +-Inf, the sample otherwise. Tests the exponent bits, so it holds even where
        the optimiser is allowed to assume finite maths. */
    inline float finiteOrZero (float x) noexcept
    {
        std::uint32_t bits;
        std::memcpy (&bits, &x, sizeof bits);
        return (bits & 0x7f800000u) == 0x7f800000u ? 0.0f : x;
    }

    /** An input sample an engine without a safety clipper can take: non-finite values become 0 and
        the magnitude is held far below where its sums could overflow. */
    inline float boundedInput (float x) noexcept
    {
        constexpr float limit = 1.0e20f;
        const auto finite = finiteOrZero (x);
        return finite > limit ? limit : (finite < -limit ? -limit : finite);
    }
}
