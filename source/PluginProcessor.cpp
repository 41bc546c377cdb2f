#include "PluginProcessor.h"
#include "PluginEditor.h"

#include "dsp/FiniteSample.h"
#include "dsp/SmoothedRamp.h"
#include "dsp/reverb/Nyquist.h"
#include "state/ParameterState.h"
#include "state/StateBlob.h"

namespace vlm
{
    namespace
    {
        constexpr double crossoverGlideSeconds = 0.03;
        constexpr double gainRampSeconds = 0.02;
        constexpr float minimumSplitHz = 20.0f;
        constexpr float minimumSplitRatio = 1.05f;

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
        presetManager.rescanAll();

        crossoverParams = { rawValue (apvts, ParamIDs::crossoverFreq1), rawValue (apvts, ParamIDs::crossoverFreq2),
                            rawValue (apvts, ParamIDs::crossoverFreq3) };

        for (int b = 0; b < numBands; ++b)
        {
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
        auto raw = [&] (const char* suffix) { return rawValue (tree, ParamIDs::band (band, suffix)); };

        enabled = raw (ParamIDs::enabled);
        reverbType = raw (ParamIDs::reverbType);
        preDelayMs = raw (ParamIDs::preDelayMs);
        size = raw (ParamIDs::size);
        decay = raw (ParamIDs::decay);
        damping = raw (ParamIDs::damping);
        width = raw (ParamIDs::width);
        dryWet = raw (ParamIDs::dryWet);
    }

    BandSettings ReverbPluginAudioProcessor::BandParameters::read() const noexcept
    {
        return { enabled->load(), reverbType->load(), preDelayMs->load(), size->load(),
                 decay->load(),   damping->load(),    width->load(),      dryWet->load() };
    }

    std::array<float, 3> ReverbPluginAudioProcessor::limitSplitFrequencies (float r1, float r2, float r3, double sampleRate)
    {
        const auto top = nyquistLimit (sampleRate);

        const auto f1 = r1 < minimumSplitHz ? minimumSplitHz : std::min (top, r1);
        const auto low2 = std::min (top, minimumSplitRatio * f1);
        const auto f2 = r2 < low2 ? low2 : std::min (top, r2);
        const auto low3 = std::min (top, minimumSplitRatio * f2);
        const auto f3 = r3 < low3 ? low3 : std::min (top, r3);

        return { f1, f2, f3 };
    }

    //==============================================================================
    void ReverbPluginAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
    {
        currentSampleRate = sampleRate;
        preparedBlockSize = juce::jmax (0, samplesPerBlock);

        const auto numChannels = (juce::uint32) getTotalNumOutputChannels();
        const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) preparedBlockSize, numChannels };

        crossover.reset();
        crossover.prepare (spec);

        const auto splits =
            limitSplitFrequencies (crossoverParams[0]->load(), crossoverParams[1]->load(), crossoverParams[2]->load(), sampleRate);
        crossover.setSplitFrequencies (splits[0], splits[1], splits[2]);

        const auto glideSamples = (int) std::floor (crossoverGlideSeconds * sampleRate);

        for (size_t i = 0; i < 3; ++i)
        {
            crossoverSmoothers[i].reset (glideSamples);
            crossoverSmoothers[i].setCurrentAndTargetValue (splits[i]);
            crossoverRamps[i].assign ((size_t) preparedBlockSize, 0.0f);
        }

        lastCrossoverTargets = splits;

        const auto audible = readAudibleBands();
        for (size_t b = 0; b < numBands; ++b)
        {
            bands[b].reset();
            bands[b].prepare (spec, bandParameters[b].read(), audible[b]);
        }

        for (auto& bandBuffer : bandBuffers)
        {
            bandBuffer.setSize ((int) numChannels, preparedBlockSize);
            bandBuffer.clear();
        }

        for (auto [gain, param] : { std::pair { &inputGain, inputGainParam }, std::pair { &outputGain, outputGainParam } })
        {
            gain->setGainDecibels (param->load());
            gain->setRampDurationSeconds (gainRampSeconds);
            gain->prepare (spec);
        }
    }

    bool ReverbPluginAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
    {
        const auto out = layouts.getMainOutputChannelSet();

        if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
            return false;

        return layouts.getMainInputChannelSet() == out;
    }

    void ReverbPluginAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
    {
        const auto inputChannels = getMainBusNumInputChannels();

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

        if (n <= preparedBlockSize || n == 0)
        {
            processPreparedBlock (buffer);
            return;
        }

        // A host that breaks its promised maximum block size still gets correct audio: the block is
        // processed in prepared-size pieces (views onto the host's memory, nothing allocated).
        if (preparedBlockSize == 0)
        {
            buffer.clear();
            return;
        }

        const auto numChannels = juce::jmin (buffer.getNumChannels(), totalOut);

        for (int start = 0; start < n; start += preparedBlockSize)
        {
            juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), numChannels, start,
                                            juce::jmin (preparedBlockSize, n - start));
            processPreparedBlock (piece);
        }
    }

    void ReverbPluginAudioProcessor::processPreparedBlock (juce::AudioBuffer<float>& buffer)
    {
        const auto numChannels = juce::jmin (buffer.getNumChannels(), getTotalNumOutputChannels());

        inputGain.setGainDecibels (inputGainParam->load());
        outputGain.setGainDecibels (outputGainParam->load());

        const auto crossoverGliding = updateCrossoverGlide();
        const auto audible = readAudibleBands();

        AllBandSettings settings;
        for (size_t b = 0; b < numBands; ++b)
            settings[b] = bandParameters[b].read();

        // Silence in and every band's tail gone: nothing to compute but the engines' time.
        if (canSkipBlock (buffer, numChannels, crossoverGliding, settings, audible))
        {
            skipSilentBlock (buffer, numChannels);
            return;
        }

        {
            juce::dsp::AudioBlock<float> block (buffer);
            inputGain.process (juce::dsp::ProcessContextReplacing<float> (block));
        }

        splitIntoBands (buffer, numChannels, crossoverGliding);

        for (size_t b = 0; b < numBands; ++b)
        {
            juce::dsp::AudioBlock<float> bandBlock (bandBuffers[b]);
            bands[b].process (bandBlock, settings[b], currentSampleRate, audible[b]);
        }

        sumBands (buffer, numChannels);

        {
            juce::dsp::AudioBlock<float> block (buffer);
            outputGain.process (juce::dsp::ProcessContextReplacing<float> (block));
        }

        feedAnalyser (buffer, numChannels);
    }

    bool ReverbPluginAudioProcessor::updateCrossoverGlide() noexcept
    {
        // A changed split starts a 30 ms multiplicative glide of its own.
        const auto targets =
            limitSplitFrequencies (crossoverParams[0]->load(), crossoverParams[1]->load(), crossoverParams[2]->load(), currentSampleRate);

        if (targets != lastCrossoverTargets)
        {
            for (size_t i = 0; i < 3; ++i)
                if (targets[i] != lastCrossoverTargets[i])
                    crossoverSmoothers[i].setTargetValue (targets[i]);

            lastCrossoverTargets = targets;
        }

        return std::any_of (crossoverSmoothers.begin(), crossoverSmoothers.end(), [] (const auto& s) { return s.isSmoothing(); });
    }

    ReverbPluginAudioProcessor::BandFlags ReverbPluginAudioProcessor::readAudibleBands() const noexcept
    {
        BandFlags soloed {};
        for (size_t b = 0; b < numBands; ++b)
            soloed[b] = soloParams[b]->load() > 0.5f;

        return audibleBands (soloed);
    }

    void ReverbPluginAudioProcessor::skipSilentBlock (juce::AudioBuffer<float>& buffer, int numChannels) noexcept
    {
        const auto n = buffer.getNumSamples();

        for (auto& band : bands)
            band.skipIdle (n);

        buffer.clear();

        for (int i = 0; i < n && numChannels > 0; ++i)
            pushAnalyserSample (0.0f);
    }

    void ReverbPluginAudioProcessor::splitIntoBands (const juce::AudioBuffer<float>& buffer, int numChannels,
                                                     bool crossoverGliding) noexcept
    {
        const auto n = buffer.getNumSamples();

        if (crossoverGliding)
            for (size_t k = 0; k < 3; ++k)
                fillRamp (crossoverSmoothers[k], crossoverRamps[k].data(), n);

        for (auto& bandBuffer : bandBuffers)
            bandBuffer.setSize (numChannels, n, false, false, true);

        // Sample by sample, both channels at once: their filters are independent, so the two chains
        // of filter states run side by side, and gliding coefficients are worked out once for both.
        // The layouts are mono and stereo.
        constexpr int maxChannels = 2;
        jassert (numChannels <= maxChannels);
        const auto channels = std::min (numChannels, maxChannels);
        std::array<const float*, maxChannels> in {};
        std::array<std::array<float*, numBands>, maxChannels> bandOut {};

        for (int c = 0; c < channels; ++c)
        {
            in[(size_t) c] = buffer.getReadPointer (c);

            for (size_t b = 0; b < numBands; ++b)
                bandOut[(size_t) c][b] = bandBuffers[b].getWritePointer (c);
        }

        for (int i = 0; i < n; ++i)
        {
            if (crossoverGliding)
                crossover.setSplitFrequencies (crossoverRamps[0][(size_t) i], crossoverRamps[1][(size_t) i], crossoverRamps[2][(size_t) i]);

            // A non-finite host sample is replaced by silence here, and an absurdly large one held
            // to a bound, before it can poison the filter states for the rest of the session.
            if (channels == maxChannels)
            {
                const float x[maxChannels] { boundedInput (in[0][i]), boundedInput (in[1][i]) };
                float out[numBands][maxChannels];
                crossover.processChannels<maxChannels> (0, x, out);

                for (size_t c = 0; c < maxChannels; ++c)
                    for (size_t b = 0; b < numBands; ++b)
                        bandOut[c][b][i] = out[b][c];
            }
            else if (channels == 1)
            {
                float out[numBands];
                crossover.processSample (0, boundedInput (in[0][i]), out);

                for (size_t b = 0; b < numBands; ++b)
                    bandOut[0][b][i] = out[b];
            }
        }
    }

    void ReverbPluginAudioProcessor::sumBands (juce::AudioBuffer<float>& buffer, int numChannels) noexcept
    {
        const auto n = buffer.getNumSamples();
        buffer.clear();

        if (numChannels > 0 && n > 0)
            for (auto& bandBuffer : bandBuffers)
                for (int c = 0; c < numChannels; ++c)
                    buffer.addFrom (c, 0, bandBuffer, c, 0, n);
    }

    void ReverbPluginAudioProcessor::feedAnalyser (const juce::AudioBuffer<float>& buffer, int numChannels) noexcept
    {
        // The mono mix of the final output.
        if (numChannels <= 0)
            return;

        const auto scale = 1.0f / (float) numChannels;

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            float sum = 0.0f;
            for (int c = 0; c < numChannels; ++c)
                sum += buffer.getSample (c, i);

            pushAnalyserSample (sum * scale);
        }
    }

    bool ReverbPluginAudioProcessor::canSkipBlock (const juce::AudioBuffer<float>& buffer, int numChannels, bool crossoverGliding,
                                                   const AllBandSettings& settings, const BandFlags& audible) const noexcept
    {
        if (crossoverGliding || inputGain.isSmoothing() || outputGain.isSmoothing())
            return false;

        for (size_t b = 0; b < numBands; ++b)
            if (! bands[b].canStayIdle (settings[b], audible[b]))
                return false;

        // Silent after the input gain; NaN fails the comparison and counts as sound.
        const auto limit = BandChannel::silence / std::max (inputGain.getGainLinear(), 1.0e-6f);

        for (int c = 0; c < numChannels; ++c)
        {
            const auto* in = buffer.getReadPointer (c);

            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (! (std::abs (in[i]) < limit))
                    return false;
        }

        return true;
    }

    bool ReverbPluginAudioProcessor::isIdle() const noexcept
    {
        return std::all_of (bands.begin(), bands.end(), [] (const BandChannel& b) { return b.isIdle(); });
    }

    void ReverbPluginAudioProcessor::setIdleSkipping (bool shouldSkip) noexcept
    {
        for (auto& band : bands)
            band.setIdleSkipping (shouldSkip);
    }

    void ReverbPluginAudioProcessor::pushAnalyserSample (float m) noexcept
    {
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
        auto state = apvts.copyState();

        if (! state.isValid())
            return;

        state.setProperty ("presetName", presetManager.currentName, nullptr);
        state.setProperty ("presetCategory", presetManager.currentCategory, nullptr);

        if (auto xml = state.createXml())
            destData = StateBlob::wrap (*xml);
    }

    void ReverbPluginAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
    {
        const auto xml = StateBlob::unwrap (data, sizeInBytes);

        if (xml == nullptr || ! ParameterState::restore (apvts, *xml))
            return;

        // The preset the state was saved with shows again, found in the list if it is still there.
        if (! apvts.state.hasProperty ("presetName"))
            return;

        presetManager.currentName = apvts.state.getProperty ("presetName").toString();
        presetManager.currentCategory = apvts.state.getProperty ("presetCategory", juce::String()).toString();
        presetManager.findCurrentIndex();
    }
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new vlm::ReverbPluginAudioProcessor();
}
