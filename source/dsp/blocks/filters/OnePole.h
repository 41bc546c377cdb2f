#pragma once

#include <juce_core/juce_core.h>

#include <cmath>

namespace vlm
{
    /** The one-pole law the engines' first-order filters share: a corner of w radians per second
        at the sample rate fs has the pole a = exp(-w / fs). A low-pass keeps a of its state each
        sample, y = a y + (1 - a) x, so 1 - a is its step towards the input; a DC blocker
        (DcBlocker) uses a as it is. Worked out in double; each filter keeps it in its own type. */
    inline double onePolePole (double radiansPerSecond, double sampleRate) noexcept
    {
        return std::exp (-radiansPerSecond / sampleRate);
    }

    /** The same for a corner in Hz: a = exp(-2 pi f / fs). */
    inline double onePolePoleAtHz (double hz, double sampleRate) noexcept
    {
        return onePolePole (juce::MathConstants<double>::twoPi * hz, sampleRate);
    }

    /** A first-order DC blocker: u = (1 + a) / 2 (x - x') + a u', x' and u' the previous input and
        output, a the one-pole pole of its corner. Value is what it filters (a double, a float, or
        eight lines of floats side by side); Coefficient the type its pole and gain are kept in. */
    template <typename Value, typename Coefficient = Value>
    struct DcBlocker
    {
        void setCorner (double hz, double sampleRate) noexcept
        {
            pole = (Coefficient) onePolePoleAtHz (hz, sampleRate);
            gain = ((Coefficient) 1 + pole) / (Coefficient) 2;
        }

        void reset() noexcept { previousIn = previousOut = Value {}; }

        Value process (Value x) noexcept
        {
            const auto u = gain * (x - previousIn) + pole * previousOut;
            previousIn = x;
            previousOut = u;
            return u;
        }

        Coefficient pole = 0, gain = 1;
        Value previousIn {}, previousOut {};
    };
}
