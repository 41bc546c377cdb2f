#pragma once

#include "dsp/blocks/lanes/LineLanes.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace vlm
{
    // Float approximations of library functions, for stages that call them on every sample: a
    // few times quicker, and as close to the library's results as float rounding allows.

    /** tanh in float by a rational function (odd degree 13 over even degree 6), within 4.2e-7 of
        std::tanh everywhere. Beyond |x| = 7.9 it is +-1 to float precision; tiny values pass
        unchanged. For one value or, with lanes::Floats, eight side by side, rounding alike. */
    template <typename Value>
    forcedinline Value tanhApprox (Value x) noexcept
    {
        constexpr float limit = 7.90531110763549805f;
        const auto c = lanes::min (Value {} + limit, lanes::max (Value {} - limit, x));
        const auto c2 = c * c;

        auto p = Value {} - 2.76076847742355e-16f;
        p = p * c2 + 2.00018790482477e-13f;
        p = p * c2 - 8.60467152213735e-11f;
        p = p * c2 + 5.12229709037114e-08f;
        p = p * c2 + 1.48572235717979e-05f;
        p = p * c2 + 6.37261928875436e-04f;
        p = p * c2 + 4.89352455891786e-03f;

        auto q = Value {} + 1.19825839466702e-06f;
        q = q * c2 + 1.18534705686654e-04f;
        q = q * c2 + 2.26843463243900e-03f;
        q = q * c2 + 4.89352518554385e-03f;

        const auto ratio = c * p / q;
        const auto tiny = (x < 0.0004f) & (x > -0.0004f);   // |x| < 0.0004
        return lanes::select (tiny, x, ratio);
    }

    /** sin x for a phase 0 <= x <= 2 pi, within 1.2e-7 of std::sin: the nearest whole number of
        half turns k is taken off (pi in three parts, so that k times each part is exact and the
        rest keeps its precision), leaving a quarter turn either side of 0 for the Taylor
        polynomial to x^13 (remainder below 1e-9). For one value or eight side by side, rounding
        alike. */
    template <typename Value>
    forcedinline Value sinOfPhase (Value x) noexcept
    {
        const auto nearest = x * 0.318309873f + 0.5f;
        Value k;
        if constexpr (std::is_same_v<Value, float>)
            k = (float) (int) nearest;
        else
            k = lanes::convert<Value> (lanes::convert<lanes::Ints> (nearest));

        const auto r = ((x - k * 3.140625f) - k * 9.67653584666550e-4f) - k * 5.12668813651418e-12f;
        const auto r2 = r * r;

        auto p = Value {} + 1.0f / 6227020800.0f;
        p = p * r2 - 1.0f / 39916800.0f;
        p = p * r2 + 1.0f / 362880.0f;
        p = p * r2 - 1.0f / 5040.0f;
        p = p * r2 + 1.0f / 120.0f;
        p = p * r2 - 1.0f / 6.0f;
        const auto s = r + r * (r2 * p);

        const auto odd = (k > 0.5f) & (k < 1.5f);   // k is 0, 1 or 2: sin (x) = -sin (x - pi)
        return lanes::select (odd, -s, s);
    }

    /** cos (2 pi p) for 0 <= p <= 1, within 5.2e-7 of std::cos (twoPi * p) (most of that is the
        rounding of the library's argument): folded to a quarter turn, then a polynomial of degree
        12. For one value or eight side by side, rounding alike. */
    template <typename Value>
    forcedinline Value cosTurns (Value p) noexcept
    {
        const auto centred = p - 0.5f;
        const auto u = lanes::max (centred, -centred);   // |p - 1/2|: cos (2 pi p) = -cos (2 pi u)
        const auto beyondQuarter = u > 0.25f;            // cos (2 pi u) = -cos (2 pi (1/2 - u))
        const auto x = juce::MathConstants<float>::twoPi * lanes::select (beyondQuarter, 0.5f - u, u);
        const auto x2 = x * x;

        auto c = Value {} + 1.0f / 479001600.0f;
        c = c * x2 - 1.0f / 3628800.0f;
        c = c * x2 + 1.0f / 40320.0f;
        c = c * x2 - 1.0f / 720.0f;
        c = c * x2 + 1.0f / 24.0f;
        c = c * x2 - 0.5f;
        c = c * x2 + 1.0f;
        return lanes::select (beyondQuarter, c, -c);
    }
}
