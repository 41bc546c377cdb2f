#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

/** What velmora-render was asked to do, from its command line. */
struct RenderOptions
{
    juce::File input, output;
    bool demoInput = false;        // --demo: the built-in phrase instead of INPUT
    juce::File writeDemo;          // --write-demo FILE: only write the dry phrase
    int blockSize = 512;
    double tailSeconds = 15.0;
    juce::StringArray settings;    // "id=value", in the order given
    bool help = false;
};

namespace RenderCommandLine
{
    /** Parses argv into options, or returns the one-line reason it cannot. */
    std::optional<RenderOptions> parse (const juce::StringArray& args, juce::String& error);

    /** Sets "id=value" (value in the parameter's own unit) on the processor's parameters.
        Returns an empty string, or the one-line reason the setting was refused. */
    juce::String applySetting (juce::AudioProcessor& processor, const juce::String& setting);

    juce::String helpText();
}
