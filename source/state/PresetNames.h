#pragma once

#include <juce_core/juce_core.h>

namespace vlm
{
    /** How presets are named: from a factory file's name, and as the editor shows them (the LV2
        bundle's preset labels are the same text). */
    namespace PresetNames
    {
        /** Category and display name of a factory source file name "Category#Name.xml"; false for a
            name that is not a preset's. */
        inline bool splitFactoryFileName (const juce::String& fileName, juce::String& category, juce::String& name)
        {
            if (! fileName.endsWithIgnoreCase (".xml") || ! fileName.containsChar ('#'))
                return false;

            category = fileName.upToFirstOccurrenceOf ("#", false, false);
            name = fileName.fromFirstOccurrenceOf ("#", false, false).dropLastCharacters (4);
            return true;
        }

        /** "Vocals / Backing - Soft Hall"; the name alone for a preset without a category (Init, a
            file loaded from elsewhere). */
        inline juce::String label (const juce::String& category, const juce::String& name)
        {
            return category.isNotEmpty() ? category + " / " + name : name;
        }
    }
}
