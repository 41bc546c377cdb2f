#pragma once

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <array>

namespace vlm
{
    /** The engines work through a block in pieces of at most this many samples: a piece's scratch
        lives on the stack and in the first-level cache, and the stages that depend only on the input
        (diffusers, early reflections) run over a whole piece before the feedback network needs it. */
    constexpr int processingChunk = 32;

    /** Runs an engine over a block in place, piece by piece: `perChunk (left, right, outLeft,
        outRight, n)` reads n input samples (right = left for a one-channel block) and writes the wet
        pair; for a one-channel block the right output goes to scratch. */
    template <typename PerChunk>
    void processInChunks (juce::dsp::AudioBlock<float>& block, PerChunk&& perChunk)
    {
        const auto total = (int) block.getNumSamples();
        auto* left = block.getChannelPointer (0);
        auto* right = block.getNumChannels() > 1 ? block.getChannelPointer (1) : nullptr;
        const auto* rightInput = right != nullptr ? right : left;

        std::array<float, processingChunk> inLeft, inRight, unusedRight;

        for (int start = 0; start < total; start += processingChunk)
        {
            const auto n = std::min (processingChunk, total - start);
            std::copy (left + start, left + start + n, inLeft.begin());
            std::copy (rightInput + start, rightInput + start + n, inRight.begin());

            perChunk (inLeft.data(), inRight.data(), left + start, right != nullptr ? right + start : unusedRight.data(), n);
        }
    }
}
