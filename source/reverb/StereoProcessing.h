#pragma once

#include <juce_dsp/juce_dsp.h>

/** One stereo output sample of an engine. */
struct StereoSample
{
    float left, right;
};

/** Runs an engine's per-sample function over a block in place: it is handed the left and right
    input (right = left for a one-channel block) and returns the wet pair; the right output is
    written only when the block has a second channel. */
template <typename PerSample>
void processStereo (juce::dsp::AudioBlock<float>& block, PerSample&& perSample)
{
    const auto n = block.getNumSamples();
    auto* left = block.getChannelPointer (0);
    auto* right = block.getNumChannels() > 1 ? block.getChannelPointer (1) : nullptr;

    for (size_t i = 0; i < n; ++i)
    {
        const auto out = perSample (left[i], right != nullptr ? right[i] : left[i]);
        left[i] = out.left;

        if (right != nullptr)
            right[i] = out.right;
    }
}
