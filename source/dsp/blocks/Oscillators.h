#pragma once

#include "dsp/blocks/FastMath.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace vlm
{
    /** A unit-amplitude sine made by rotating a phasor: (x, y) turns by w each step, in double. The
        value type is double for one oscillator, or a vector of doubles for several side by side
        (their rates and phases set lane by lane). */
    template <typename Value = double>
    struct SineRotator
    {
        void prepare (double hz, double sampleRate, float startPhase)
        {
            step = juce::MathConstants<double>::twoPi * hz / sampleRate;
            cosW = std::cos (step);
            sinW = std::sin (step);
            x = (double) std::cos (startPhase);
            y = (double) std::sin (startPhase);
        }

        /** Advances one step and returns the new sine value. */
        Value next() noexcept
        {
            turn (cosW, sinW);
            return y;
        }

        /** Turns by the angle whose cosine and sine are given (several steps at once, say). */
        void turn (Value c, Value s) noexcept
        {
            const auto nx = x * c - y * s;
            y = x * s + y * c;
            x = nx;
        }

        Value step {}, cosW = Value {} + 1.0, sinW {}, x = Value {} + 1.0, y {};   // step: radians per sample
    };

    /** A sine read from a float phase that steps by a fixed increment and wraps at 2 pi: the
        springs' wobble, whose sound is built on its float phase. The sine is sinOfPhase, so that
        phases gathered over a run can be turned into sines eight at a time, as sine() gives them. */
    struct PhaseOscillator
    {
        static constexpr float twoPi = juce::MathConstants<float>::twoPi;

        void prepare (float rateHz, double sampleRate, float startPhase)
        {
            phase = startPhase;
            phaseStep = (float) (twoPi * rateHz / sampleRate);
        }

        void move() noexcept
        {
            phase += phaseStep;
            if (phase > twoPi)
                phase -= twoPi;
        }

        float sine() const noexcept { return sinOfPhase (phase); }

        float phase = 0.0f, phaseStep = 0.0f;
    };
}
