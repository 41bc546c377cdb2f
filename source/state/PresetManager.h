#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace vlm
{
    /** The ordered list of presets (Init, the factory bank, the user's files), the current preset,
        and loading an entry into the parameters. Message thread only. */
    class PresetManager
    {
    public:
        struct Entry
        {
            juce::String category;   // factory category, "User", or empty for Init
            juce::String name;
            bool isFactory = false;
            bool isInit = false;
            juce::String xmlText;   // a factory preset's embedded text
            juce::File file;        // a user preset's file
        };

        explicit PresetManager (juce::AudioProcessorValueTreeState& tree);

        /** The user preset folder: the application-data folder + Application Support/Orvanta Audio/
            Velmora/Presets. Not created here. */
        juce::File getPresetsDirectory() const;

        /** Rebuilds the list and finds the current preset in it again. */
        void rescanAll();

        /** currentIndex becomes the first entry with exactly the current name and category, or -1. */
        void findCurrentIndex();

        /** Loads an entry into the parameters and makes it current. An index out of range, a file
            that cannot be read or a document that is not a preset changes nothing. */
        void loadPresetAtIndex (int index);

        std::vector<Entry> entries;
        juce::String currentName { "Init" };
        juce::String currentCategory;
        int currentIndex = -1;

    private:
        juce::AudioProcessorValueTreeState& parameters;
    };
}
