#pragma once

#include "dsp/vocabulary/ReverbType.h"

#include <juce_dsp/juce_dsp.h>

namespace vlm
{
    /** One reverb algorithm. process() works in place and returns 100 % wet stereo: it reads
        channel 0 (and channel 1 when the block has one; otherwise right = left) and overwrites
        channel 0 (and 1). Setters clamp their arguments; they are called only when a value changes. */
    class IReverbEngine
    {
    public:
        virtual ~IReverbEngine() = default;

        virtual void prepare (const juce::dsp::ProcessSpec& spec) = 0;
        virtual void reset() = 0;
        virtual void process (juce::dsp::AudioBlock<float>& block) = 0;
        virtual void setSize (float size) = 0;            // 0..1
        virtual void setDecay (float decaySeconds) = 0;   // seconds, within the Decay range (Decay.h)
        virtual void setDamping (float damping) = 0;      // 0..1, 0 = brightest
        virtual ReverbType getType() const = 0;

        /** Whether skipSilence() may stand in for processing silence once the output has died
            away: false where something audible can still hide behind a silent output. */
        virtual bool canSkipSilence() const noexcept { return false; }

        /** Moves everything that runs on with time (oscillators, glides) on by numSamples of silent
            input without computing output, as processing would. Called only when canSkipSilence()
            and the output has died away, so what the lines still hold is below anything audible. */
        virtual void skipSilence (int numSamples) noexcept { juce::ignoreUnused (numSamples); }
    };
}
