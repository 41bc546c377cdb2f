#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** A parameter set from the text of --set: "id=value", the value in the parameter's own unit. */
namespace ParameterSetting
{
    /** Sets "id=value" on the processor's parameters. Returns an empty string, or the one-line
        reason the setting was refused. */
    juce::String apply (juce::AudioProcessor& processor, const juce::String& setting);

    /** "20 to 20000": a range as --set takes it, without trailing zeros. */
    juce::String rangeText (float start, float end);
}
