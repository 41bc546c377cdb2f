/*
 * Connects the parameter tree to the multiband reverb and feeds the editor's analyser. The
 * constructor caches the atomic value of every parameter the audio path reads. readSettings then
 * loads all of them into one MultibandSettings snapshot per processed piece, with no ID lookups.
 * processBlock sends host blocks to processPreparedBlock and splits any block longer than the
 * prepared size into views of that size. Each piece runs through the multiband path, then its mono
 * mix fills a one-slot hand-off that takeAnalyserBlock empties from the editor side. Saved state
 * is the tree's XML wrapped with the current preset's name and category, and restoring it reports
 * that preset back to the preset manager.
 */
#include "PluginProcessor.h"
#include "PluginEditor.h"

#include "state/ParameterState.h"
#include "state/StateBlob.h"

namespace vlm
{
    namespace
    {
        // The assertion only fires in debug builds. The pointer it returns is dereferenced later
        // on the audio thread without another check.
        std::atomic<float>* rawValue (juce::AudioProcessorValueTreeState& tree, const juce::String& id)
        {
            auto* value = tree.getRawParameterValue (id);
            jassert (value != nullptr);
            return value;
        }
    }

    ReverbPluginAudioProcessor::ReverbPluginAudioProcessor() :
        juce::AudioProcessor (BusesProperties()
                                  .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                  .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
        apvts (*this, nullptr, "PARAMETERS", createParameterLayout())
    {
        // A folder that cannot be made (permissions) leaves the list with the factory bank only.
        presetManager.getPresetsDirectory().createDirectory();
        // The scan runs after the folder is created, so it sees the folder whenever the folder
        // could be made.
        presetManager.rescanAll();

        // Cached once here. readSettings copies them by index into settings.crossoverHz.
        crossoverParams = { rawValue (apvts, ParamIDs::crossoverFreq1), rawValue (apvts, ParamIDs::crossoverFreq2),
                            rawValue (apvts, ParamIDs::crossoverFreq3) };

        for (int b = 0; b < numBands; ++b)
        {
            // Solo is cached apart from the band's own row. readSettings turns it into a flag that
            // is on above 0.5, rather than passing on its float value.
            bandParameters[(size_t) b].bind (apvts, b);
            soloParams[(size_t) b] = rawValue (apvts, ParamIDs::band (b, ParamIDs::solo));
        }

        inputGainParam = rawValue (apvts, ParamIDs::masterInputGainDb);
        outputGainParam = rawValue (apvts, ParamIDs::masterOutputGainDb);
    }

    juce::AudioProcessorValueTreeState::ParameterLayout ReverbPluginAudioProcessor::createParameterLayout()
    {
        return vlm::createParameterLayout();
    }

    void ReverbPluginAudioProcessor::BandParameters::bind (juce::AudioProcessorValueTreeState& tree, int band)
    {
        // values[i] always belongs to bandParameterSpecs[i], and its ID is the band's ID joined
        // with that row's suffix. read depends on the same index pairing.
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = rawValue (tree, ParamIDs::band (band, bandParameterSpecs[i].suffix));
    }

    BandSettings ReverbPluginAudioProcessor::BandParameters::read() const noexcept
    {
        BandSettings settings;

        // Rows whose setting member pointer is null are skipped. Every other row's loaded value is
        // written through its member pointer into the fresh BandSettings.
        for (size_t i = 0; i < values.size(); ++i)
            if (const auto setting = bandParameterSpecs[i].setting)
                settings.*setting = values[i]->load();

        return settings;
    }

    //==============================================================================
    void ReverbPluginAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
    {
        currentSampleRate = sampleRate;
        // A negative block size becomes 0. processBlock treats a prepared size of 0 as having no
        // room and silences any non-empty block.
        preparedBlockSize = juce::jmax (0, samplesPerBlock);

        const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) preparedBlockSize, (juce::uint32) getTotalNumOutputChannels() };
        // Preparing with the current parameter values lets the smoothers start at those values
        // instead of gliding in from defaults.
        multiband.prepare (spec, readSettings());
    }

    bool ReverbPluginAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
    {
        const auto out = layouts.getMainOutputChannelSet();

        if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
            return false;

        // Mono or stereo only, with the input matching the output, so the spec's output channel
        // count also describes the input.
        return layouts.getMainInputChannelSet() == out;
    }

    void ReverbPluginAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
    {
        const auto inputChannels = getMainBusNumInputChannels();

        // The input channels pass through untouched. Only output channels beyond the inputs are
        // cleared of whatever the host left in them.
        for (auto c = inputChannels; c < getTotalNumOutputChannels(); ++c)
            buffer.clear (c, 0, buffer.getNumSamples());
    }

    void ReverbPluginAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
    {
        juce::ScopedNoDenormals noDenormals;

        const auto totalOut = getTotalNumOutputChannels();
        const auto n = buffer.getNumSamples();

        for (auto c = getTotalNumInputChannels(); c < totalOut; ++c)
            buffer.clear (c, 0, n);

        // Blocks within the prepared size go straight through. For example, with 512 prepared, a
        // 512-sample block is one call.
        if (n <= preparedBlockSize || n == 0)
        {
            processPreparedBlock (buffer);
            return;
        }

        // A host that breaks its promised maximum block size still gets correct audio: the block is
        // processed in prepared-size pieces (views onto the host's memory, nothing allocated).
        if (preparedBlockSize == 0)
        {
            // Reaching this point with no prepared room means n is above 0 and prepareToPlay gave
            // no usable size.
            buffer.clear();
            return;
        }

        const auto numChannels = juce::jmin (buffer.getNumChannels(), totalOut);

        // Trace with 512 prepared and a host block of 1300: the pieces start at 0, 512 and 1024,
        // with lengths 512, 512 and 276. readSettings runs again for each piece.
        for (int start = 0; start < n; start += preparedBlockSize)
        {
            juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), numChannels, start,
                                            juce::jmin (preparedBlockSize, n - start));
            processPreparedBlock (piece);
        }
    }

    void ReverbPluginAudioProcessor::processPreparedBlock (juce::AudioBuffer<float>& buffer)
    {
        // Buffer channels beyond the output count are neither processed nor mixed into the
        // analyser.
        const auto numChannels = juce::jmin (buffer.getNumChannels(), getTotalNumOutputChannels());
        multiband.process (buffer, numChannels, readSettings());
        feedAnalyser (buffer, numChannels);
    }

    MultibandSettings ReverbPluginAudioProcessor::readSettings() const noexcept
    {
        MultibandSettings settings;
        settings.inputGainDb = inputGainParam->load();
        settings.outputGainDb = outputGainParam->load();

        for (size_t i = 0; i < crossoverParams.size(); ++i)
            settings.crossoverHz[i] = crossoverParams[i]->load();

        for (size_t b = 0; b < numBands; ++b)
        {
            settings.bands[b] = bandParameters[b].read();
            // Solo is a flag: it counts as on only when its value is above 0.5.
            settings.soloed[b] = soloParams[b]->load() > 0.5f;
        }

        return settings;
    }

    void ReverbPluginAudioProcessor::feedAnalyser (const juce::AudioBuffer<float>& buffer, int numChannels) noexcept
    {
        // The mono mix of the final output.
        if (numChannels <= 0)
            return;

        // Averaging keeps the mono mix at the channels' level. For example, L 0.8 and R 0.4 give
        // 0.6, not 1.2.
        const auto scale = 1.0f / (float) numChannels;

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            float sum = 0.0f;
            for (int c = 0; c < numChannels; ++c)
                sum += buffer.getSample (c, i);

            pushAnalyserSample (sum * scale);
        }
    }

    void ReverbPluginAudioProcessor::pushAnalyserSample (float m) noexcept
    {
        // A full fifo is handed off only when the next sample arrives, so the index stays within 0
        // to 2047 when it is written. The release store pairs with the editor's acquire load, so
        // the editor sees the whole copied block.
        if (analyserFifoIndex == analyserBlockSize)
        {
            // A block the editor has not taken yet is kept; this one is dropped.
            if (! analyserBlockReady.load (std::memory_order_acquire))
            {
                analyserBlock = analyserFifo;
                analyserBlockReady.store (true, std::memory_order_release);
            }

            analyserFifoIndex = 0;
        }

        analyserFifo[(size_t) analyserFifoIndex++] = m;
    }

    bool ReverbPluginAudioProcessor::takeAnalyserBlock (std::array<float, analyserBlockSize>& dest) noexcept
    {
        if (! analyserBlockReady.load (std::memory_order_acquire))
            return false;

        // The copy comes before the flag is cleared, so the audio thread cannot overwrite
        // analyserBlock while dest is still being filled.
        dest = analyserBlock;
        analyserBlockReady.store (false, std::memory_order_release);
        return true;
    }

    //==============================================================================
    juce::AudioProcessorEditor* ReverbPluginAudioProcessor::createEditor()
    {
        return new ReverbPluginAudioProcessorEditor (*this);
    }

    void ReverbPluginAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
    {
        const auto state = apvts.copyState();

        // An invalid tree saves nothing and leaves destData as the host passed it.
        if (! state.isValid())
            return;

        if (auto xml = state.createXml())
            destData = StateBlob::wrapWithPreset (*xml, presetManager.getCurrentName(), presetManager.getCurrentCategory());
    }

    void ReverbPluginAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
    {
        const auto xml = StateBlob::unwrap (data, sizeInBytes);

        // Data that cannot be read, or a restore that fails, leaves the current parameters and
        // preset untouched.
        if (xml == nullptr || ! ParameterState::restore (apvts, *xml))
            return;

        // The preset the state was saved with shows again, found in the list if it is still there.
        if (! apvts.state.hasProperty (StateBlob::presetNameAttribute))
            return;

        // A state without a category passes an empty string.
        presetManager.stateRestored (apvts.state.getProperty (StateBlob::presetNameAttribute).toString(),
                                     apvts.state.getProperty (StateBlob::presetCategoryAttribute, juce::String()).toString());
    }
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new vlm::ReverbPluginAudioProcessor();
}
