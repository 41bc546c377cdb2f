#pragma once

#include "state/FactoryPresets.h"

#include <vector>

namespace vlm::lv2
{
    /** The URI a factory preset has in hosts' sessions, so it never changes: the plug-in's URI,
        "/presets/", then the category and the name, each as lower-case ASCII words joined by
        hyphens (".../presets/vocals/backing-soft-hall"). */
    juce::String presetUri (const juce::String& pluginUri, const FactoryPreset& preset);

    /** A category's bank: ".../presets/vocals". */
    juce::String bankUri (const juce::String& pluginUri, const juce::String& category);

    /** presets.ttl: a bank per category and every preset with its label and its state, which is the
        plug-in's own stored state under the key JUCE's LV2 wrapper restores it from. */
    juce::String presetsTtl (const juce::String& pluginUri, const std::vector<FactoryPreset>& presets);

    /** What the manifest says of them: each bank and preset, and that presets.ttl describes it. */
    juce::String manifestEntries (const juce::String& pluginUri, const std::vector<FactoryPreset>& presets);
}
