#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace vlm
{
    /** Replaces the parameter tree's state from a PARAMETERS document (the form shared by presets
        and stored states). Every parameter takes its PARAM value, limited to its range; one the
        document does not give returns to its default. A document with another root is refused and
        nothing changes. */
    namespace ParameterState
    {
        bool restore (juce::AudioProcessorValueTreeState& tree, const juce::XmlElement& document);
    }
}
