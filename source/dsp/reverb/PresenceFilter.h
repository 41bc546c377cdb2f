#pragma once

#include "dsp/reverb/Biquad.h"

namespace vlm
{
    /** A gentle peaking lift on both outputs of an engine; left and right share one coefficient set. */
    class PresenceFilter
    {
    public:
        void prepare (double sampleRate, float frequency, float q, float gainDb)
        {
            auto coefficients =
                juce::dsp::IIR::Coefficients<float>::makePeakFilter (sampleRate, frequency, q, juce::Decibels::decibelsToGain (gainDb));
            left.coefficients = coefficients;
            right.coefficients = coefficients;
            reset();
        }

        void reset()
        {
            left.reset();
            right.reset();
        }

        float processLeft (float x) noexcept { return left.processSample (x); }
        float processRight (float x) noexcept { return right.processSample (x); }

    private:
        Biquad left, right;
    };
}
