#pragma once

#include "reverb/ReverbEngineSlot.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <vector>

/** One crossover band, processed in place: pre-delay, the band's reverb, stereo width of the
    reverb, the reverb added to the untouched band at the Dry/Wet level, the reverb on/off fade
    and the solo gain. */
class BandChannel
{
public:
    /** Binds the band's eight parameters (its solo is the processor's business). */
    void bindParameters (juce::AudioProcessorValueTreeState& tree, int band);

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();

    /** `audible` is false while another band is soloed and this one is not. */
    void process (juce::dsp::AudioBlock<float>& block, double sampleRate, bool audible);

    const ReverbEngineSlot& getSlot() const noexcept { return slot; }

private:
    using Smoother = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    static float valueOf (const std::atomic<float>* param, float fallback) noexcept
    {
        return param != nullptr ? param->load() : fallback;
    }

    std::atomic<float>* enabledParam = nullptr;
    std::atomic<float>* reverbTypeParam = nullptr;
    std::atomic<float>* preDelayParam = nullptr;
    std::atomic<float>* sizeParam = nullptr;
    std::atomic<float>* decayParam = nullptr;
    std::atomic<float>* dampingParam = nullptr;
    std::atomic<float>* widthParam = nullptr;
    std::atomic<float>* dryWetParam = nullptr;

    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> preDelayLine;
    Smoother preDelaySmoother;
    ReverbEngineSlot slot;
    Smoother mixSmoother { 0.35f };
    Smoother enableSmoother { 1.0f };
    Smoother audibleSmoother { 1.0f };
    Smoother widthSmoother { 1.0f };
    std::vector<float> gainValues;
    std::vector<float> delayValues;
    juce::AudioBuffer<float> dryBuffer;
};
