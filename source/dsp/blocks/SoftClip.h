#pragma once

#include "dsp/blocks/lanes/LineLanes.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstring>

namespace vlm
{
    /** Where the engines' safety clipper starts to bend: up to this magnitude it passes a value
        unchanged. */
    inline constexpr float softClipKnee = 2.0f;

    /** The engines' safety clipper: transparent up to the knee, then a tanh knee towards 3; NaN and
        infinities become silence. */
    inline float softClip2 (float x) noexcept
    {
        const auto magnitude = std::abs (x);

        if (magnitude <= softClipKnee)
            return x;

        if (! std::isfinite (x))
            return 0.0f;

        return std::copysign (softClipKnee + std::tanh (magnitude - softClipKnee), x);
    }

    // The clipper over many values, for the loops compiled for AVX2 as well (forced inline there,
    // see VectorClones.h). Almost every value lies within the knee, where softClip2 changes nothing,
    // so eight values are tested at once and only a group with one beyond the knee is clipped.

    /** Set in the lanes whose value softClip2 would change: beyond the knee, or not a number. */
    forcedinline lanes::Ints beyondKnee (lanes::Floats x) noexcept
    {
        return ~(lanes::max (x, -x) <= softClipKnee);
    }

    /** out[i] = softClip2 (in[i]) for n values. */
    forcedinline void softClip2Run (const float* in, float* out, int n) noexcept
    {
        auto first = 0;
        for (; first + (int) lanes::width <= n; first += (int) lanes::width)
        {
            lanes::Floats x;
            std::memcpy (&x, in + first, sizeof (x));

            if (lanes::anyOf (beyondKnee (x)))
                break;

            std::memcpy (out + first, &x, sizeof (x));
        }

        for (auto i = first; i < n; ++i)
            out[i] = softClip2 (in[i]);
    }

    /** out[i] = add[i] + softClip2 (in[i] * gain) for n values. */
    forcedinline void addSoftClip2Run (const float* in, float gain, const float* add, float* out, int n) noexcept
    {
        auto first = 0;
        for (; first + (int) lanes::width <= n; first += (int) lanes::width)
        {
            lanes::Floats x, a;
            std::memcpy (&x, in + first, sizeof (x));
            std::memcpy (&a, add + first, sizeof (a));
            x = x * gain;

            if (lanes::anyOf (beyondKnee (x)))
                break;

            const auto y = a + x;
            std::memcpy (out + first, &y, sizeof (y));
        }

        for (auto i = first; i < n; ++i)
            out[i] = add[i] + softClip2 (in[i] * gain);
    }
}
