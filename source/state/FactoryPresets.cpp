/*
 * Turns the preset files compiled into the plug-in into FactoryPreset values and their state
 * blobs. factoryPresets walks the PresetData registry in its order, taking category and name from
 * each resource's original file name and the text from its bytes; stateBlob later parses that text
 * and wraps it with the same name and category.
 */
#include "state/FactoryPresets.h"

#include "state/PresetNames.h"
#include "state/StateBlob.h"

#include <PresetData.h>

namespace vlm
{
    juce::MemoryBlock FactoryPreset::stateBlob() const
    {
        const auto document = juce::XmlDocument::parse (xmlText);
        return document != nullptr ? StateBlob::wrapWithPreset (*document, name, category) : juce::MemoryBlock();
    }

    std::vector<FactoryPreset> factoryPresets()
    {
        std::vector<FactoryPreset> presets;

        for (int i = 0; i < PresetData::namedResourceListSize; ++i)
        {
            const auto* resourceName = PresetData::namedResourceList[i];
            const auto* fileName = PresetData::getNamedResourceOriginalFilename (resourceName);

            FactoryPreset preset;
            // A resource whose file name is not of the form "Category#Name.xml" is skipped, so
            // other embedded files never appear as presets.
            if (fileName == nullptr
                || ! PresetNames::splitFactoryFileName (juce::String::fromUTF8 (fileName), preset.category, preset.name))
                continue;

            int size = 0;
            const auto* data = PresetData::getNamedResource (resourceName, size);
            preset.xmlText = data != nullptr ? juce::String::fromUTF8 (data, size) : juce::String();
            presets.push_back (preset);
        }

        return presets;
    }
}
