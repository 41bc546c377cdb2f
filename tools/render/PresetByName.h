#pragma once

#include "Refusal.h"
#include "state/PresetManager.h"

/** A preset found by the name typed on the command line, or the nearest names when none has it. */
namespace PresetByName
{
    /** "Category/Name", or the name alone for a preset without a category (Init). */
    juce::String fullName (const vlm::PresetManager::Entry& entry);

    /** Loads the preset called `name` ("Name" or "Category/Name"; the first match in list order).
        Refuses a name no preset has (a usage error) with the nearest names, and a preset that
        cannot be read. */
    Refusal load (vlm::PresetManager& presets, const juce::String& name);
}
