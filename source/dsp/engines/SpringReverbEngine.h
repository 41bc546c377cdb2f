#pragma once

#include "dsp/blocks/Oscillators.h"
#include "dsp/blocks/diffusion/DiffuserAllpass.h"
#include "dsp/engines/IReverbEngine.h"

namespace vlm
{
    /** Two springs, one per channel: five dispersion all-passes (the chirped, dripping onset) and a
        recirculating delay whose feedback is band-limited, damped, softly saturated and slowly
        wobbling in length. Left and right never mix. */
    class SpringReverbEngine : public IReverbEngine
    {
    public:
        void prepare (const juce::dsp::ProcessSpec& spec) override;
        void reset() override;
        void process (juce::dsp::AudioBlock<float>& block) override;
        void setSize (float size) override;
        void setDecay (float decaySeconds) override;
        void setDamping (float damping) override;
        ReverbType getType() const override { return ReverbType::Spring; }
        bool canSkipSilence() const noexcept override { return true; }
        void skipSilence (int numSamples) noexcept override;

        struct SpringLoop
        {
            std::array<DiffuserAllpass, 5> dispersion;
            LinearDelayLine line;
            float lowState = 0.0f, bandState = 0.0f, dampState = 0.0f;
            float nominalLength = 0.0f, length = 0.0f;
            float delay = 0.0f;   // where the line's next read is taken: the wobble moves it a step ahead
            PhaseOscillator wobble;
        };

        /** One spring's numbers, defined with the rest of the engine's design. */
        struct SpringDesign;

        const SpringLoop& getLoop (int channel) const noexcept { return channel == 0 ? left : right; }
        float getGain (int channel) const noexcept { return channel == 0 ? gainL : gainR; }
        float getDampingCoefficient() const noexcept { return dampingCoefficient; }

    private:
        void prepareLoop (SpringLoop& loop, const juce::dsp::ProcessSpec& spec, const SpringDesign& design);
        /** m samples of each channel in place (m at most clearRun() of every loop): the loops'
            reads come before any of the run's writes, so each stage runs over the whole run. */
        template <size_t numLoops>
        forcedinline void processRun (const std::array<SpringLoop*, numLoops>& loops, const std::array<float, numLoops>& gains,
                                      const std::array<float*, numLoops>& channels, int m) noexcept;

        /** processRun for both springs or the left one alone, compiled for AVX2 as well. */
        void processStereoRun (float* l, float* r, int m) noexcept;
        void processMonoRun (float* l, int m) noexcept;

        /** The steps in a row whose reads of the loop reach back past the run, however the wobble
            moves: the shortest delay the run can read at. */
        static int clearRun (const SpringLoop& loop) noexcept;

        /** The returning sample band-limited to 300 Hz .. 3.8 kHz and damped (saturated after). */
        float filterReturn (SpringLoop& loop, float r) const noexcept;

        /** The delay a wobble's sine sets: the length moved by up to wobbleSamples, within the
            line. For one sine or eight side by side. */
        template <typename Value>
        static forcedinline Value wobbledDelay (const SpringLoop& loop, Value sine) noexcept;

        /** The wobble after one more sample: the line's delay for the next one. */
        static void moveWobble (SpringLoop& loop) noexcept;
        void updateGains();

        SpringLoop left, right;
        double sampleRate = 44100.0;
        float size = 0.5f, decaySeconds = 1.0f;
        float gainL = 0.0f, gainR = 0.0f;
        float dampingCoefficient = 0.3f;                             // y = a y + (1 - a) x
        float lowCutCoefficient = 0.0f, highCutCoefficient = 0.0f;   // the feedback's one-pole steps 1 - a, ~300 Hz and ~3.8 kHz
    };
}
