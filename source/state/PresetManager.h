#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace vlm
{
    /** The ordered list of presets (Init, the factory bank, the user's files), the current preset,
        and loading an entry into the parameters. The current preset changes only through the
        functions below; everyone else reads it. Writes no files. Message thread only. */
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
            Velmora/Presets, or the absolute path the environment variable VELMORA_PRESETS_DIR
            gives. Not created here. */
        juce::File getPresetsDirectory() const;

        static constexpr const char* presetsFolderVariable = "VELMORA_PRESETS_DIR";

        /** Rebuilds the list and finds the current preset in it again. */
        void rescanAll();

        /** Loads an entry into the parameters and makes it current; says whether it did. An index
            out of range, a file that cannot be read or a document that is not a preset changes
            nothing. */
        bool loadPresetAtIndex (int index);

        /** Loads the entry delta (-1 or +1) away from the current one, wrapping at both ends;
            counts from entry 0 when none is current. An empty list does nothing. */
        void stepPreset (int delta);

        /** A stored state was restored with this preset name and category: they show again, at
            the list entry that has exactly both, or with no index when none has. */
        void stateRestored (const juce::String& name, const juce::String& category);

        /** The parameters were saved as the user preset of this name in the preset folder: it
            becomes current, and the list is scanned again so that it holds the file. */
        void userPresetSaved (const juce::String& name);

        /** The parameters were loaded from this preset file: its list entry becomes current if it
            is a user preset in the list, else the file's name with no category and no index. */
        void presetFileLoaded (const juce::File& file);

        const std::vector<Entry>& getEntries() const noexcept { return entries; }
        const juce::String& getCurrentName() const noexcept { return currentName; }
        const juce::String& getCurrentCategory() const noexcept { return currentCategory; }

        /** The current preset's position in the list, or -1 when it is not in the list. */
        int getCurrentIndex() const noexcept { return currentIndex; }

    private:
        /** currentIndex becomes the first entry with exactly the current name and category, or -1. */
        void findCurrentIndex();

        juce::AudioProcessorValueTreeState& parameters;
        std::vector<Entry> entries;
        juce::String currentName { "Init" };
        juce::String currentCategory;
        int currentIndex = -1;
    };
}
