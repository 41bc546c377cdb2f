#pragma once

// What every fuzz target shares: one processor for the whole run, and the check that no input left
// a parameter outside its range.

#include "PluginProcessor.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

namespace vlm::fuzz
{
    /** Made at the first input and never destroyed: the framework's own statics may go before ours
        at exit. */
    inline ReverbPluginAudioProcessor& processor()
    {
        static auto* juce = new juce::ScopedJuceInitialiser_GUI();
        static auto& instance = *new ReverbPluginAudioProcessor();
        juce::ignoreUnused (juce);
        return instance;
    }

    /** Stops the run when a parameter's normalised value is NaN or outside 0..1. */
    inline void requireParametersInRange (juce::AudioProcessor& p)
    {
        for (auto* parameter : p.getParameters())
        {
            const auto value = parameter->getValue();
            if (! (value >= 0.0f && value <= 1.0f))
                std::abort();
        }
    }
}
