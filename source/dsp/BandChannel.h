#pragma once

#include "dsp/blocks/delays/PreDelayLine.h"
#include "dsp/engines/ReverbEngineSlot.h"
#include "dsp/vocabulary/BandSettings.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <optional>
#include <vector>

namespace vlm
{
    /** One crossover band of a stereo (or mono) signal, processed in place: pre-delay, the band's
        reverb, stereo width of the reverb, the reverb added to the untouched band at the Dry/Wet
        level, the reverb on/off fade and the solo gain. It sees plain settings only; the processor
        reads them from the parameters. */
    class BandChannel
    {
    public:
        /** Every smoother starts at `settings` and `audible`, and the slot on the band's algorithm:
            playback starts at the settings, with no glide or switch towards them. */
        void prepare (const juce::dsp::ProcessSpec& spec, const BandSettings& settings = {}, bool audible = true);
        void reset();

        /** `audible` is false while another band is soloed and this one is not. */
        void process (juce::dsp::AudioBlock<float>& block, const BandSettings& settings, double sampleRate, bool audible);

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
        bool canStayIdle (const BandSettings& settings, bool audible) const noexcept;

        /** A block of an idle band whose input is silent; the caller writes the silence. */
        void skipIdle (int numSamples) noexcept { slot.skipSilence (numSamples); }

        /** On by default; off, every block is processed in full (to compare the two). */
        void setIdleSkipping (bool shouldSkip) noexcept;

    private:
        using Smoother = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

        /** Something glides or switches, or the engine has no way to skip silence. */
        bool mustKeepProcessing() const noexcept;
        void updateIdle (const BandSettings& settings, float inputPeak, float reverbPeak, int numSamples) noexcept;

        // The steps of a block, in order.
        void applyPreDelay (juce::dsp::AudioBlock<float>& block, float preDelayMs, double sampleRate) noexcept;
        void applyWidth (juce::dsp::AudioBlock<float>& block, float width) noexcept;
        void mixWithDry (juce::dsp::AudioBlock<float>& block, float dryWet) noexcept;
        void applyReverbSwitch (juce::dsp::AudioBlock<float>& block, bool on, bool fading) noexcept;
        void applySolo (juce::dsp::AudioBlock<float>& block) noexcept;

        PreDelayLine preDelayLine;
        Smoother preDelaySmoother;
        ReverbEngineSlot slot;
        Smoother mixSmoother { bandDefaults.dryWet };
        Smoother enableSmoother { bandDefaults.enabled };
        Smoother audibleSmoother { 1.0f };
        Smoother widthSmoother { 1.0f };
        std::vector<float> gainValues;
        std::vector<float> delayValues;
        juce::AudioBuffer<float> dryBuffer;

        std::optional<BandSettings> lastSettings;   // none after prepare: the first block counts as a change
        bool idle = false, idleSkipping = true;
        int quietSamples = 0, idleAfterSamples = 0;
    };
}
