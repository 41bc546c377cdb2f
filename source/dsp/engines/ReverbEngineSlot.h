#pragma once

#include "dsp/engines/IReverbEngine.h"

#include <array>
#include <memory>
#include <vector>

namespace vlm
{
    /** A band's nine engines, all built and prepared up front, and the 50 ms equal-power switch
        between them. A switch always ends at a block boundary; a type requested while one runs
        waits (the latest request wins) and starts when it ends. */
    class ReverbEngineSlot
    {
    public:
        static constexpr int numEngines = ReverbTypeInfo::count;

        using EngineMaker = std::unique_ptr<IReverbEngine> (*) (ReverbType);

        /** Engines come from ReverbEngineFactory::create; tests may hand in their own maker. */
        explicit ReverbEngineSlot (EngineMaker maker = nullptr);

        /** Builds and prepares all nine engines; `startIndex` is heard from the first block on, with
            no switch towards it (the band's current algorithm). */
        void prepare (const juce::dsp::ProcessSpec& spec, int startIndex = 0);
        void reset();
        void process (juce::dsp::AudioBlock<float>& block, float typeValue, float size, float decayMs, float damping);

        /** Requested engine index for a raw type value: halves round away from zero, NaN is Room. */
        static int typeIndexFor (float typeValue) noexcept;

        /** A switch is running or waiting to start. */
        bool isSwitching() const noexcept { return targetIndex >= 0 || pendingIndex >= 0; }

        /** Whether skipSilence() may stand in for processing silence: no switch runs and the active
            engine has a shortcut. */
        bool canSkipSilence() const noexcept { return ! isSwitching() && engines[(size_t) activeIndex]->canSkipSilence(); }

        /** numSamples of silence for the active engine, whose tail has died away. */
        void skipSilence (int numSamples) noexcept { engines[(size_t) activeIndex]->skipSilence (numSamples); }

        int getActiveIndex() const noexcept { return activeIndex; }
        int getTargetIndex() const noexcept { return targetIndex; }
        int getPendingIndex() const noexcept { return pendingIndex; }
        IReverbEngine* getEngine (int index) const noexcept { return engines[(size_t) index].get(); }

    private:
        void startSwitch (int index);
        void pushParameters (int index, float size, float decaySeconds, float damping);

        EngineMaker makeEngine;
        std::array<std::unique_ptr<IReverbEngine>, numEngines> engines;
        std::array<float, numEngines> lastSize {}, lastDecay {}, lastDamping {};
        int activeIndex = 0;
        int targetIndex = -1;
        int pendingIndex = -1;
        juce::AudioBuffer<float> outgoingScratch;

        // Every switch fades along the same ramp, so its equal-power gains are worked out once:
        // entry k is the outgoing and the incoming engine's gain k samples into the fade, and the
        // last entry (fadeLength) holds from the fade's end on.
        std::vector<float> fadeOutGains, fadeInGains;
        int fadeLength = 0, fadePosition = 0;
    };
}
