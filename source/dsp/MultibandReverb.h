#pragma once

#include "dsp/BandChannel.h"
#include "dsp/CrossoverNetwork.h"
#include "dsp/vocabulary/BandSettings.h"
#include "dsp/vocabulary/SoloRule.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

namespace vlm
{
    /** The audio path of a block no longer than the prepared size: input gain, the four-way split,
        the four band channels under the solo rule, their sum and the output gain. A block of silent
        input whose bands have all gone idle passes as silence without running the crossover. */
    class MultibandReverb
    {
    public:
        static constexpr int numBands = MultibandSettings::numBands;

        /** Applies the path's limits to raw crossover values: nothing below 20 Hz, nothing above
            0.49 fs, each split at least 5 % above the one below. */
        static std::array<float, 3> limitSplitFrequencies (float r1, float r2, float r3, double sampleRate);

        /** Every smoother starts at `settings`, each band's slot on its algorithm: playback starts at
            the settings, with no glide towards them. */
        void prepare (const juce::dsp::ProcessSpec& spec, const MultibandSettings& settings);

        /** Channels 0 .. numChannels - 1 of `buffer` in place; at most the prepared block size. */
        void process (juce::AudioBuffer<float>& buffer, int numChannels, const MultibandSettings& settings) noexcept;

        /** Every band idle (see BandChannel): silent blocks then cost next to nothing. */
        bool isIdle() const noexcept;

        /** On by default; off, every block is processed in full (to compare the two). */
        void setIdleSkipping (bool shouldSkip) noexcept;

        const BandChannel& getBand (int band) const noexcept { return bands[(size_t) band]; }

    private:
        using BandFlags = std::array<bool, numBands>;

        // The steps of process, in order.
        bool updateCrossoverGlide (const MultibandSettings& settings) noexcept;
        bool canSkipBlock (const juce::AudioBuffer<float>& buffer, int numChannels, bool crossoverGliding,
                           const MultibandSettings& settings, const BandFlags& audible) const noexcept;
        void skipSilentBlock (juce::AudioBuffer<float>& buffer) noexcept;
        void splitIntoBands (const juce::AudioBuffer<float>& buffer, int numChannels, bool crossoverGliding) noexcept;
        void sumBands (juce::AudioBuffer<float>& buffer, int numChannels) noexcept;

        std::array<float, 3> limitedSplits (const MultibandSettings& settings) const noexcept;

        CrossoverNetwork crossover;
        std::array<BandChannel, numBands> bands;
        std::array<juce::AudioBuffer<float>, numBands> bandBuffers;

        std::array<float, 3> lastCrossoverTargets { -1.0f, -1.0f, -1.0f };
        std::array<juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative>, 3> crossoverSmoothers;
        std::array<std::vector<float>, 3> crossoverRamps;

        juce::dsp::Gain<float> inputGain, outputGain;

        double sampleRate = 44100.0;
    };
}
