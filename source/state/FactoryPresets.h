#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace vlm
{
    /** One preset of the bank compiled into the plug-in (the PresetData registry). */
    struct FactoryPreset
    {
        juce::String category;
        juce::String name;
        juce::String xmlText;   // the embedded file's text

        /** The state blob that brings this preset back through setStateInformation: its document
            with its name and category on the root, as the processor stores them. Empty when the
            text does not parse. */
        juce::MemoryBlock stateBlob() const;
    };

    /** The embedded bank in registry order; a resource without a preset's file name is skipped. */
    std::vector<FactoryPreset> factoryPresets();
}
