#include "state/PresetFile.h"

#include "state/ParameterState.h"
#include "state/UntrustedXml.h"

namespace vlm
{
    bool PresetFile::samePath (const juce::File& a, const juce::File& b)
    {
        return a.getFullPathName().equalsIgnoreCase (b.getFullPathName());
    }

    bool PresetFile::load (juce::AudioProcessorValueTreeState& tree, const juce::File& file)
    {
        juce::MemoryBlock bytes;

        if (! file.loadFileAsData (bytes))
            return false;

        // A foreign or damaged document is refused: handing it to the tree would reset every
        // parameter to its default.
        const auto document = parseUntrustedXml (bytes.getData(), bytes.getSize());
        return document != nullptr && ParameterState::restore (tree, *document);
    }

    bool PresetFile::save (juce::AudioProcessorValueTreeState& tree, const juce::File& file)
    {
        const auto xml = tree.copyState().createXml();

        // writeTo goes through a temporary file, so a failed write leaves no half-written preset.
        return xml != nullptr && file.getParentDirectory().createDirectory().wasOk() && xml->writeTo (file);
    }
}
