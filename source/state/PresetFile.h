#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace vlm
{
    /** A user preset file: the parameter tree's PARAMETERS document, window scale included, as
        XML text. The editor's save and load flows write and read them; the preset manager reads
        its user entries through here too. */
    namespace PresetFile
    {
        /** Whether two paths name the same file or folder. Compared without regard to case: a path
            the user typed or pasted may differ from the folder's spelling. */
        bool samePath (const juce::File& a, const juce::File& b);

        /** Loads a preset file into the parameters. A file that is missing or cannot be read, text
            that is not UTF-8 XML, or a document that is not a preset changes nothing: false. */
        bool load (juce::AudioProcessorValueTreeState& tree, const juce::File& file);

        /** Writes the parameters into a preset file (the framework's default XML text), making its
            folder if it is missing. The text goes through a temporary file that replaces the
            target only once it is written whole. False when the preset could not be written. */
        bool save (juce::AudioProcessorValueTreeState& tree, const juce::File& file);
    }
}
