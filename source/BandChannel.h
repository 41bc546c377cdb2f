#pragma once

#include "PreDelayLine.h"
#include "reverb/ReverbEngineSlot.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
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

    //==============================================================================
    // Idle: after a second of silent input with the reverb's output below -150 dBFS and nothing
    // moving, the band outputs silence and only keeps its engine's time running, until its
    // input or any of its settings changes.

    /** Peak below which a band's input or its reverb's output counts as silence (-150 dBFS). */
    static constexpr float silence = 3.1622776e-8f;

    bool isIdle() const noexcept { return idle; }

    /** An idle band stays idle through the next block if its settings and solo state are the
        same; its input must be silent too, which the caller knows. */
    bool canStayIdle (bool audible) const noexcept;

    /** A block of an idle band whose input is silent; the caller writes the silence. */
    void skipIdle (int numSamples) noexcept { slot.skipSilence (numSamples); }

    /** On by default; off, every block is processed in full (to compare the two). */
    void setIdleSkipping (bool shouldSkip) noexcept;

private:
    using Smoother = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    static float valueOf (const std::atomic<float>* param, float fallback) noexcept
    {
        return param != nullptr ? param->load() : fallback;
    }

    /** The band's settings as read once at the start of a block, in this order. */
    using Settings = std::array<float, 8>;
    enum Setting { enabledSetting, typeSetting, preDelaySetting, sizeSetting, decaySetting, dampingSetting,
                   widthSetting, dryWetSetting };

    Settings currentSettings() const noexcept;
    /** Something glides or switches, or the engine has no way to skip silence. */
    bool mustKeepProcessing() const noexcept;
    void updateIdle (const Settings& settings, float inputPeak, float reverbPeak, int numSamples) noexcept;

    std::atomic<float>* enabledParam = nullptr;
    std::atomic<float>* reverbTypeParam = nullptr;
    std::atomic<float>* preDelayParam = nullptr;
    std::atomic<float>* sizeParam = nullptr;
    std::atomic<float>* decayParam = nullptr;
    std::atomic<float>* dampingParam = nullptr;
    std::atomic<float>* widthParam = nullptr;
    std::atomic<float>* dryWetParam = nullptr;

    PreDelayLine preDelayLine;
    Smoother preDelaySmoother;
    ReverbEngineSlot slot;
    Smoother mixSmoother { 0.35f };
    Smoother enableSmoother { 1.0f };
    Smoother audibleSmoother { 1.0f };
    Smoother widthSmoother { 1.0f };
    std::vector<float> gainValues;
    std::vector<float> delayValues;
    juce::AudioBuffer<float> dryBuffer;

    Settings lastSettings {};
    bool idle = false, idleSkipping = true;
    int quietSamples = 0, idleAfterSamples = 0;
};
