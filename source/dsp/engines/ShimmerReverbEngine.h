#pragma once

#include "dsp/blocks/Oscillators.h"
#include "dsp/blocks/delays/DelayLine.h"
#include "dsp/blocks/filters/Biquad.h"
#include "dsp/engines/NetworkReverbEngine.h"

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

        /** The two octave-up shifters, each two crossfaded read heads sweeping through a window
            at twice the write speed. The four heads are worked side by side (lanes 0 and 1 the
            first shifter's, 2 and 3 the second's; the other lanes copy them), each as it would be
            alone. */
        struct OctaveShifters
        {
            void prepare (double shifterRate);
            void reset();

            /** Half the sum of the two shifters' outputs for this step; then v goes into both.
                Forced inline into both copies of the lines' loop (VectorClones.h). */
            float shift (float v) noexcept;

            /** The heads after one step, without reading. */
            void moveHeads() noexcept;

            std::array<LagrangeDelayLine, 2> lines;
            std::array<SineRotator<>, 2> oscillators;
            lanes::Floats headDelays {}, windows {}, maximums {};
        };

        float getShimmerAmount() const noexcept { return amount; }
        float getReturnCornerHz() const noexcept { return returnCornerHz; }

    private:
        void updateReturnCorner();

        /** The network with the octave stage in its loop, compiled for AVX2 as well (see
            VectorClones.h). */
        void processNetwork (const MidSide& input, int n, float* left, float* right) noexcept;

        OctaveShifters shifters;
        using Filter = Biquad;
        Filter sendHighPass, sendLowPass, returnHighPass, returnLowPass1, returnLowPass2;

        float decaySeconds = 1.5f, amount = 0.5f, damping = 0.5f, returnCornerHz = 5800.0f;
        using Network = ModulatedDelayNetwork<8>;
        using Lines = Network::Floats;

        lanes::Floats dampingState {};   // the eight lines' damping states, side by side
        double sampleRate = 44100.0;
    };
}
