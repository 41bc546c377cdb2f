#pragma once

#include <juce_dsp/juce_dsp.h>

namespace vlm
{
    /** A second-order section that runs exactly as the framework's IIR filter runs one (transposed
        direct form II on its normalised coefficients b0 b1 b2 a1 a2), but inline: the engines call
        their filters on every sample. Holds the framework's coefficient object, so designs and
        in-place coefficient updates work as they do with the framework's filter. */
    struct Biquad
    {
        void prepare (const juce::dsp::ProcessSpec&) noexcept { reset(); }

        void reset() noexcept { s1 = s2 = 0.0f; }

        float processSample (float x) noexcept
        {
            auto running = start();
            const auto y = running.processSample (x);
            finish (running);
            return y;
        }

        /** The coefficients and the state held apart from the filter, for a loop over many
            samples: processSample's arithmetic, without loading the coefficients through their
            object on every sample. finish() hands the state back. */
        struct Running
        {
            float processSample (float x) noexcept
            {
                const auto y = (b0 * x) + s1;
                s1 = (b1 * x) - (a1 * y) + s2;
                s2 = (b2 * x) - (a2 * y);
                return y;
            }

            float b0, b1, b2, a1, a2, s1, s2;
        };

        Running start() const noexcept
        {
            jassert (coefficients != nullptr && coefficients->getFilterOrder() == 2);
            const auto* c = coefficients->getRawCoefficients();
            return { c[0], c[1], c[2], c[3], c[4], s1, s2 };
        }

        void finish (const Running& running) noexcept
        {
            s1 = running.s1;
            s2 = running.s2;
        }

        juce::dsp::IIR::Coefficients<float>::Ptr coefficients;

    private:
        float s1 = 0.0f, s2 = 0.0f;
    };
}
