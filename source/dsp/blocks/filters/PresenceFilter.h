#pragma once

#include "dsp/blocks/filters/Biquad.h"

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

        /** Each side's filter held apart for a loop (see Biquad::Running), then handed back. */
        Biquad::Running startLeft() const noexcept { return left.start(); }
        Biquad::Running startRight() const noexcept { return right.start(); }

        void finish (const Biquad::Running& leftRunning, const Biquad::Running& rightRunning) noexcept
        {
            left.finish (leftRunning);
            right.finish (rightRunning);
        }

        /** n samples of each side in place, as processLeft and processRight give them. */
        void process (float* leftSamples, float* rightSamples, int n) noexcept
        {
            auto l = left.start();
            auto r = right.start();

            for (int i = 0; i < n; ++i)
            {
                leftSamples[i] = l.processSample (leftSamples[i]);
                rightSamples[i] = r.processSample (rightSamples[i]);
            }

            left.finish (l);
            right.finish (r);
        }

    private:
        Biquad left, right;
    };
}
