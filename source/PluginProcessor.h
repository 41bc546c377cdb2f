#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include "dsp/BandChannel.h"
#include "dsp/CrossoverNetwork.h"
#include "state/Parameters.h"
#include "state/PresetManager.h"

#include <array>
#include <atomic>
#include <vector>

namespace vlm
{
    class ReverbPluginAudioProcessor : public juce::AudioProcessor
    {
    public:
        static constexpr int analyserBlockSize = 2048;
        static constexpr int numBands = CrossoverNetwork::numBands;

        ReverbPluginAudioProcessor();
        ~ReverbPluginAudioProcessor() override = default;

        static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

        /** Applies the audio path's limits to raw crossover values: nothing below 20 Hz, nothing
            above 0.49 fs, each split at least 5 % above the one below. */
        static std::array<float, 3> limitSplitFrequencies (float r1, float r2, float r3, double sampleRate);

        //==============================================================================
        void prepareToPlay (double sampleRate, int samplesPerBlock) override;
        void releaseResources() override {}
        bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

        void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
        void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
        using juce::AudioProcessor::processBlock;
        using juce::AudioProcessor::processBlockBypassed;

        //==============================================================================
        juce::AudioProcessorEditor* createEditor() override;
        bool hasEditor() const override { return true; }

        const juce::String getName() const override { return "Velmora"; }
        bool acceptsMidi() const override { return false; }
        bool producesMidi() const override { return false; }
        bool isMidiEffect() const override { return false; }
        double getTailLengthSeconds() const override { return 15.0; }

        int getNumPrograms() override { return 1; }
        int getCurrentProgram() override { return 0; }
        void setCurrentProgram (int) override {}
        const juce::String getProgramName (int) override { return {}; }
        void changeProgramName (int, const juce::String&) override {}

        void getStateInformation (juce::MemoryBlock& destData) override;
        void setStateInformation (const void* data, int sizeInBytes) override;

        //==============================================================================
        /** Editor side of the analyser hand-off: copies the waiting 2048-sample block of the mono
            output into dest and frees the slot for the next one. False when no block is waiting. */
        bool takeAnalyserBlock (std::array<float, analyserBlockSize>& dest) noexcept;

        PresetManager& getPresetManager() noexcept { return presetManager; }
        double getCurrentSampleRate() const noexcept { return currentSampleRate; }
        const BandChannel& getBand (int band) const noexcept { return bands[(size_t) band]; }

        /** Every band idle (see BandChannel): silent blocks then cost next to nothing. */
        bool isIdle() const noexcept;

        /** On by default; off, every block is processed in full (to compare the two). Audio thread
            or before prepareToPlay only. */
        void setIdleSkipping (bool shouldSkip) noexcept;

        juce::AudioProcessorValueTreeState apvts;

    private:
        /** Where one band's settings live in the parameter tree (its solo is read with the others'). */
        struct BandParameters
        {
            void bind (juce::AudioProcessorValueTreeState& tree, int band);
            BandSettings read() const noexcept;

            std::atomic<float>* enabled = nullptr;
            std::atomic<float>* reverbType = nullptr;
            std::atomic<float>* preDelayMs = nullptr;
            std::atomic<float>* size = nullptr;
            std::atomic<float>* decay = nullptr;
            std::atomic<float>* damping = nullptr;
            std::atomic<float>* width = nullptr;
            std::atomic<float>* dryWet = nullptr;
        };

        using BandFlags = std::array<bool, numBands>;
        using AllBandSettings = std::array<BandSettings, numBands>;

        /** A host block no longer than the prepared size, through the whole path: the parameters are
            read once, then gains, crossover and bands run, or the block passes as silence. */
        void processPreparedBlock (juce::AudioBuffer<float>& buffer);

        // The steps of processPreparedBlock, in order.
        bool updateCrossoverGlide() noexcept;
        BandFlags readAudibleBands() const noexcept;
        void skipSilentBlock (juce::AudioBuffer<float>& buffer, int numChannels) noexcept;
        void splitIntoBands (const juce::AudioBuffer<float>& buffer, int numChannels, bool crossoverGliding) noexcept;
        void sumBands (juce::AudioBuffer<float>& buffer, int numChannels) noexcept;
        void feedAnalyser (const juce::AudioBuffer<float>& buffer, int numChannels) noexcept;

        void pushAnalyserSample (float m) noexcept;

        /** Whether a block can pass as silence without running the crossover or the bands. */
        bool canSkipBlock (const juce::AudioBuffer<float>& buffer, int numChannels, bool crossoverGliding, const AllBandSettings& settings,
                           const BandFlags& audible) const noexcept;

        std::array<float, analyserBlockSize> analyserFifo {};
        std::array<float, analyserBlockSize> analyserBlock {};
        int analyserFifoIndex = 0;
        std::atomic<bool> analyserBlockReady { false };

        PresetManager presetManager { apvts };

        CrossoverNetwork crossover;
        std::array<BandChannel, numBands> bands;
        std::array<BandParameters, numBands> bandParameters;
        std::array<juce::AudioBuffer<float>, numBands> bandBuffers;

        std::array<std::atomic<float>*, 3> crossoverParams {};
        std::array<std::atomic<float>*, numBands> soloParams {};
        std::array<float, 3> lastCrossoverTargets { -1.0f, -1.0f, -1.0f };
        std::array<juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative>, 3> crossoverSmoothers;
        std::array<std::vector<float>, 3> crossoverRamps;

        std::atomic<float>* inputGainParam = nullptr;
        std::atomic<float>* outputGainParam = nullptr;
        juce::dsp::Gain<float> inputGain, outputGain;

        double currentSampleRate = 44100.0;
        int preparedBlockSize = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReverbPluginAudioProcessor)
    };
}
