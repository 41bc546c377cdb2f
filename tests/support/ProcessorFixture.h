#pragma once

#include "PluginProcessor.h"

#include <functional>
#include <map>
#include <vector>

namespace vlm
{
    /** Every parameter's real value, by ID: what a state or preset left the processor with. */
    inline std::map<juce::String, float> parameterValues (ReverbPluginAudioProcessor& p)
    {
        std::map<juce::String, float> values;
        for (auto* param : p.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param))
                values[ranged->paramID] = p.apvts.getRawParameterValue (ranged->paramID)->load();
        return values;
    }

    /** A processor prepared like a host would, with helpers to set parameters in their own units
        and to run signals through it block by block. */
    struct ProcessorFixture
    {
        explicit ProcessorFixture (double rate = 48000.0, int block = 512, int channels = 2) : sampleRate (rate), blockSize (block)
        {
            if (channels == 1)
            {
                juce::AudioProcessor::BusesLayout mono;
                mono.inputBuses.add (juce::AudioChannelSet::mono());
                mono.outputBuses.add (juce::AudioChannelSet::mono());
                processor.setBusesLayout (mono);
            }

            processor.setRateAndBufferSizeDetails (rate, block);
            processor.prepareToPlay (rate, block);
        }

        void prepare() { processor.prepareToPlay (sampleRate, blockSize); }

        /** Every band's Dry/Wet at 0, so the output is the crossover's sum; prepared again so that no
            fade is left running. */
        void dryOnly()
        {
            for (int b = 0; b < 4; ++b)
                set (ParamIDs::band (b, "dryWet"), 0.0f);
            prepare();
        }

        void set (const juce::String& id, float value)
        {
            auto* p = processor.apvts.getParameter (id);
            p->setValueNotifyingHost (p->convertTo0to1 (value));
        }

        int channels() const { return processor.getTotalNumOutputChannels(); }

        /** Processes `input` (the same signal on every channel unless `perChannel` is given) in
            blocks of `block` samples (the prepared size by default); returns the output channels.
            `beforeBlock` runs before each block with the block's start index. */
        std::vector<std::vector<float>> run (const std::vector<float>& input, int block = 0,
                                             const std::function<void (int)>& beforeBlock = {})
        {
            return runChannels (std::vector<std::vector<float>> ((size_t) channels(), input), block, beforeBlock);
        }

        std::vector<std::vector<float>> runChannels (std::vector<std::vector<float>> audio, int block = 0,
                                                     const std::function<void (int)>& beforeBlock = {})
        {
            if (block <= 0)
                block = blockSize;

            const auto length = (int) audio[0].size();
            juce::AudioBuffer<float> buffer (channels(), block);
            juce::MidiBuffer midi;

            for (int start = 0; start < length; start += block)
            {
                const auto n = std::min (block, length - start);

                if (beforeBlock)
                    beforeBlock (start);

                buffer.setSize (channels(), n, false, false, true);
                for (int c = 0; c < channels(); ++c)
                    std::copy_n (audio[(size_t) c].data() + start, n, buffer.getWritePointer (c));

                processor.processBlock (buffer, midi);

                for (int c = 0; c < channels(); ++c)
                    std::copy_n (buffer.getReadPointer (c), n, audio[(size_t) c].data() + start);
            }

            return audio;
        }

        ReverbPluginAudioProcessor processor;
        double sampleRate;
        int blockSize;
    };
}
