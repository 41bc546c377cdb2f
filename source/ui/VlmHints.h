#pragma once

#include "ui/VlmContext.h"

#include <array>

namespace vlm::ui
{
    /** One line per algorithm in ReverbType order, for the algorithm hint. */
    inline constexpr std::array<const char*, 9> typeDescriptions {
        "small enclosed reflections, quick build-up, natural decay",
        "large diffuse space, long smooth tail, distant early reflections",
        "dense metallic reflections, bright and fast to thicken",
        "tight stone-like space with coloured resonances",
        "mechanical spring tank, dispersive drip, short metallic tail",
        "early reflections only - space without a tail",
        "an octave-up copy is fed back into the tail",
        "the tail is played backwards and swells into the note",
        "a dense tank cut off abruptly by an envelope gate",
    };

    /** The knob hint for a real parameter value: what the knob does for this algorithm. Empty for
        the kinds that have no knob in a band bay (Gain, Frequency). */
    juce::String hintFor (ParamKind kind, ReverbType type, float value);

    /** The algorithm name's hint: the name in capitals and what the algorithm sounds like.
        Unknown indices describe Room. */
    juce::String algorithmHint (int type);
}
