#pragma once

#include "dsp/vocabulary/ReverbType.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

/** What velmora-measure was asked to measure, from its command line. */
struct MeasureOptions
{
    double rate = 48000.0;
    double bandHz = 0.0;   // --band HZ: the octave band measured in; 0 is broadband
    float size = 0.5f, damping = 0.5f;
    std::vector<vlm::ReverbType> types;                           // --types: every engine unless given
    std::vector<float> decays { 0.2f, 0.5f, 0.7f, 2.0f, 5.0f };   // --decays, in seconds
    bool help = false;
};

namespace MeasureCommandLine
{
    /** Reads the words after the program's name into options, or returns the one-line reason it
        cannot (a usage error: everything this tool refuses is a wrong command line). */
    std::optional<MeasureOptions> parse (const juce::StringArray& args, juce::String& error);

    const char* helpText();
}
