#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include "dsp/MultibandReverb.h"
#include "state/Parameters.h"
#include "state/PresetManager.h"

#include <array>
#include <atomic>

namespace vlm
{
    class ReverbPluginAudioProcessor : public juce::AudioProcessor
    {
    public:
        static constexpr int analyserBlockSize = 2048;
        static constexpr int numBands = MultibandReverb::numBands;

        ReverbPluginAudioProcessor();
        ~ReverbPluginAudioProcessor() override = default;

        static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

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

        /** Every band idle (see BandChannel): silent blocks then cost next to nothing. */
        bool isIdle() const noexcept { return multiband.isIdle(); }

        /** On by default; off, every block is processed in full (to compare the two). Audio thread
            or before prepareToPlay only. */
        void setIdleSkipping (bool shouldSkip) noexcept { multiband.setIdleSkipping (shouldSkip); }

        juce::AudioProcessorValueTreeState apvts;

    private:
        /** Where one band's settings live in the parameter tree, a value per row of the band
            parameter table (its solo is read with the others' for the solo rule). */
        struct BandParameters
        {
            void bind (juce::AudioProcessorValueTreeState& tree, int band);
            BandSettings read() const noexcept;

            std::array<std::atomic<float>*, numBandParameters> values {};
        };

        /** A host block no longer than the prepared size, through the whole path: the parameters are
            read once, then the multiband path runs and the output goes to the analyser. */
        void processPreparedBlock (juce::AudioBuffer<float>& buffer);

        /** Every parameter the audio path uses, read once. */
        MultibandSettings readSettings() const noexcept;

        void feedAnalyser (const juce::AudioBuffer<float>& buffer, int numChannels) noexcept;
        void pushAnalyserSample (float m) noexcept;

        std::array<float, analyserBlockSize> analyserFifo {};
        std::array<float, analyserBlockSize> analyserBlock {};
        int analyserFifoIndex = 0;
        std::atomic<bool> analyserBlockReady { false };

        PresetManager presetManager { apvts };

        MultibandReverb multiband;
        std::array<BandParameters, numBands> bandParameters;

        std::array<std::atomic<float>*, 3> crossoverParams {};
        std::array<std::atomic<float>*, numBands> soloParams {};

        std::atomic<float>* inputGainParam = nullptr;
        std::atomic<float>* outputGainParam = nullptr;

        double currentSampleRate = 44100.0;
        int preparedBlockSize = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReverbPluginAudioProcessor)
    };
}
