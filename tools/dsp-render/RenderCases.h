#pragma once

#include "dsp/MultibandReverb.h"

#include <string>
#include <vector>

/** The fixed set of cases velmora-dsp-render renders: what the plug-in's render check covers, set
    on the audio path directly. */
namespace RenderCases
{
    struct Case
    {
        std::string name;
        vlm::MultibandSettings settings;
        int blockSize = 512;
    };

    /** The defaults, every engine on every band, as they start and with every band setting moved,
        the engines side by side with solo and a bypassed band, and every preset in `presetDir`.
        Sets `problem` when there are no presets or one is not XML. */
    std::vector<Case> all (const juce::File& presetDir, juce::String& problem);
}
