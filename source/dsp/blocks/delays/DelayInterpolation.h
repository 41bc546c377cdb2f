#pragma once

#include "dsp/blocks/lanes/LineLanes.h"

#include <cmath>

namespace vlm
{
    /** How a delay line reads between its stored samples. Each policy says which stored samples a
        delay needs (the newest one's age, counted from the sample being written now, and how many
        older ones follow it) and how they are weighed. Every delay line of the engines reads through
        one of these, so each formula is written once.

        Ages: 0 is the sample of the current step, 1 the one before it, and so on. */
    namespace delayInterpolation
    {
        /** Straight between the two neighbours: v0 moved `fraction` of the way to the older v1. */
        struct Linear
        {
            static constexpr int points = 2;

            static void locate (float delay, int& newest, float& fraction) noexcept
            {
                newest = (int) std::floor (delay);
                fraction = delay - (float) newest;
            }

            static float interpolate (const float* v, float fraction) noexcept { return between (v[0], v[1], fraction); }

            /** For one read or, with vector types, for several side by side. */
            template <typename Value>
            static Value between (Value newer, Value older, Value fraction) noexcept
            {
                return newer + fraction * (older - newer);
            }
        };

        /** Third-order Lagrange through four neighbours, centred: the read starts one sample nearer
            when it can (as the framework's delay line reads). */
        struct Lagrange3
        {
            static constexpr int points = 4;

            static void locate (float delay, int& newest, float& fraction) noexcept
            {
                newest = (int) std::floor (delay);
                fraction = delay - (float) newest;

                if (newest >= 1)
                {
                    fraction++;
                    newest--;
                }
            }

            /** The same split for eight delays side by side (none negative, so that converting
                to whole numbers takes the floor). */
            template <typename Floats, typename Ints>
            static void locate (Floats delays, Ints& newest, Floats& fraction) noexcept
            {
                const auto whole = lanes::convert<Ints> (delays);
                const auto nearer = whole > 0;
                newest = lanes::select (nearer, whole - 1, whole);
                fraction = lanes::select (nearer, delays - lanes::convert<Floats> (whole) + 1.0f, delays - lanes::convert<Floats> (whole));
            }

            static float interpolate (const float* v, float fraction) noexcept { return curve (v[0], v[1], v[2], v[3], fraction); }

            /** The curve through v0 (the newest) to v3 at `fraction`; for one read or, with vector
                types, for several side by side. */
            template <typename Value>
            static Value curve (Value v0, Value v1, Value v2, Value v3, Value fraction) noexcept
            {
                const auto d1 = fraction - 1.f;
                const auto d2 = fraction - 2.f;
                const auto d3 = fraction - 3.f;
                const auto six = Value {} + 6.f;

                const auto c1 = -d1 * d2 * d3 / six;
                const auto c2 = d2 * d3 * 0.5f;
                const auto c3 = -d1 * d3 * 0.5f;
                const auto c4 = d1 * d2 / six;

                return v0 * c1 + fraction * (v1 * c2 + v2 * c3 + v3 * c4);
            }
        };

        /** Catmull-Rom through four neighbours, for the recirculating lines whose delays glide and
            wobble: smooth enough that the movement adds no roughness. The read is taken from s0 (the
            older of the two samples around the delay) towards s1 at t = 1 - fraction; a whole delay
            reads its sample exactly (t = 0). */
        struct CatmullRom
        {
            static constexpr int points = 4;

            static void locate (float delay, int& newest, float& t) noexcept
            {
                const auto whole = (int) delay;
                const auto fraction = delay - (float) whole;
                const auto between = fraction > 0.0f;

                newest = whole - (between ? 1 : 2);   // s2, the newest of the four
                t = between ? 1.0f - fraction : 0.0f;
            }

            /** v: s2, s1, s0, sm1 (newest first). */
            static float interpolate (const float* v, float t) noexcept { return curve (v[3], v[2], v[1], v[0], t); }

            /** The curve through sm1, s0, s1, s2 at t from s0 (0) towards s1 (1); for one line or,
                with vector types, for several side by side. */
            template <typename Value>
            static Value curve (Value sm1, Value s0, Value s1, Value s2, Value t) noexcept
            {
                const auto c1 = 0.5f * (s1 - sm1);
                const auto c2 = sm1 - 2.5f * s0 + 2.0f * s1 - 0.5f * s2;
                const auto c3 = 0.5f * (s2 - sm1) + 1.5f * (s0 - s1);
                return ((c3 * t + c2) * t + c1) * t + s0;
            }
        };
    }
}
