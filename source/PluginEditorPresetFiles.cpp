/*
 * Opens the file overlay on the user preset folder with an *.xml filter, in save mode (true) or
 * load mode (false), and handles its commits. Each handler returns an empty string to accept the
 * file, or a message for the overlay to show.
 */
#include "PluginEditor.h"

#include "PluginProcessor.h"
#include "state/PresetFile.h"

// The save and load flows: the file overlay opened on the user preset folder, and what its
// commits do with the chosen file.
namespace vlm
{
    void ReverbPluginAudioProcessorEditor::beginSave()
    {
        fileOverlay.open (surface, "VELMORA / SAVE PRESET", reverbProcessor.getPresetManager().getPresetsDirectory(), "*.xml", true,
                          [this] (const juce::File& f) { return saveTo (f); });
    }

    void ReverbPluginAudioProcessorEditor::beginLoad()
    {
        fileOverlay.open (surface, "VELMORA / LOAD PRESET", reverbProcessor.getPresetManager().getPresetsDirectory(), "*.xml", false,
                          [this] (const juce::File& f) { return loadFrom (f); });
    }

    juce::String ReverbPluginAudioProcessorEditor::saveTo (const juce::File& file)
    {
        auto& presets = reverbProcessor.getPresetManager();
        const auto folder = presets.getPresetsDirectory();

        // Files outside the user preset folder are refused with a message, and nothing is written.
        if (! PresetFile::samePath (file.getParentDirectory(), folder))
            return "Save in the user preset folder shown above.";

        // Whatever extension was typed, a preset is an .xml file.
        const auto name = file.getFileNameWithoutExtension();

        // An empty name writes nothing but is still accepted.
        if (name.isNotEmpty())
        {
            if (! PresetFile::save (reverbProcessor.apvts, folder.getChildFile (name + ".xml")))
                return "Could not write the preset. Check that the folder is writable and the disk is not full.";

            // Tells the preset manager the name so it can mark the saved preset as current before
            // the surface resyncs.
            presets.userPresetSaved (name);
        }

        syncPresetName();
        return {};
    }

    juce::String ReverbPluginAudioProcessorEditor::loadFrom (const juce::File& file)
    {
        if (! PresetFile::load (reverbProcessor.apvts, file))
            return "Could not read this preset.";

        // The preset manager records the loaded file, so the program strip can show it.
        reverbProcessor.getPresetManager().presetFileLoaded (file);
        syncPresetName();
        return {};
    }
}
