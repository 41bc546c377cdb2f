#pragma once

namespace vlm
{
    /** A setting limited to [low, high]; NaN, which compares false with everything, becomes low.
        The engines clamp every setting on entry with it and never trust the caller. */
    inline float clampSetting (float value, float low, float high) noexcept
    {
        return value >= low ? (value <= high ? value : high) : low;
    }
}
