#pragma once

#include "dsp/reverb/Biquad.h"
#include "dsp/reverb/DelayLine.h"
#include "dsp/reverb/NetworkReverbEngine.h"
#include "dsp/reverb/Oscillators.h"

namespace vlm
{
    /** A long network in which part of the recirculating sound is shifted up an octave on every pass,
        so the tail climbs in octaves as it decays. The longer the Decay, the more shifted sound
        returns and the darker it is. */
    class ShimmerReverbEngine : public NetworkReverbEngine<8>
    {
    public:
        ShimmerReverbEngine();

        void prepare (const juce::dsp::ProcessSpec& spec) override;
        void reset() override;
        void process (juce::dsp::AudioBlock<float>& block) override;
        void setDecay (float decaySeconds) override;
        void setDamping (float damping) override;
        ReverbType getType() const override { return ReverbType::Shimmer; }
        bool canSkipSilence() const noexcept override { return true; }
        void skipSilence (int numSamples) noexcept override;

        /** An octave-up shifter: two crossfaded read heads sweeping through a window at twice the
            write speed. */
        struct PitchShifter
        {
            void prepare (double shifterRate, float windowMs, double oscillatorHz, float oscillatorPhase);
            void reset();
            float process (float v) noexcept;

            /** The read heads after one sample, without reading. */
            void moveHeads() noexcept;

            LagrangeDelayLine line;
            float window = 1.0f, rate = 1.0f, depth = 0.004f;
            SineRotator<> oscillator;
            std::array<float, 2> headDelay {};
        };

        float getShimmerAmount() const noexcept { return amount; }
        float getReturnCornerHz() const noexcept { return returnCornerHz; }

    private:
        void updateReturnCorner();

        /** The network with the octave stage in its loop, compiled for AVX2 as well (see
            VectorClones.h). */
        void processNetwork (const MidSide& input, int n, float* left, float* right) noexcept;

        std::array<PitchShifter, 2> shifters;
        using Filter = Biquad;
        Filter sendHighPass, sendLowPass, returnHighPass, returnLowPass1, returnLowPass2;
        float returnTrim = 0.76923078f;

        float decaySeconds = 1.5f, amount = 0.5f, damping = 0.5f, returnCornerHz = 5800.0f;
        using Network = ModulatedDelayNetwork<8>;
        using Lines = Network::Floats;

        lanes::Floats dampingState {};   // the eight lines' damping states, side by side
        double sampleRate = 44100.0;
    };
}
