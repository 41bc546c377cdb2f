#pragma once

#include "dsp/blocks/ProcessingChunk.h"
#include "dsp/blocks/SoftClip.h"
#include "dsp/blocks/diffusion/EarlyReflections.h"
#include "dsp/blocks/network/ModulatedDelayNetwork.h"
#include "dsp/engines/IReverbEngine.h"

namespace vlm
{
    /** Base of the algorithms built on the modulated delay network: Size, Decay and Damping are
        the network's; each algorithm adds its own outputs around it. */
    template <size_t N>
    class NetworkReverbEngine : public IReverbEngine
    {
    public:
        void setSize (float size) override { network.setSize (size); }
        void setDecay (float decaySeconds) override { network.setDecay (decaySeconds); }
        void setDamping (float damping) override { network.setDamping (damping); }

        bool canSkipSilence() const noexcept override { return true; }
        void skipSilence (int numSamples) noexcept override { network.advance (numSamples); }

        const ModulatedDelayNetwork<N>& getNetwork() const noexcept { return network; }

    protected:
        explicit NetworkReverbEngine (const NetworkDesign<N>& design) : network (design) {}

        using Piece = std::array<float, processingChunk>;

        /** The piece's mid = (L + R) / 2 and side = (L - R) / 2, the network's inputs. */
        struct MidSide
        {
            MidSide (const float* left, const float* right, int n) noexcept
            {
                for (int i = 0; i < n; ++i)
                {
                    mid[(size_t) i] = (left[i] + right[i]) * 0.5f;
                    side[(size_t) i] = (left[i] - right[i]) * 0.5f;
                }
            }

            Piece mid, side;
        };

        ModulatedDelayNetwork<N> network;
    };

    /** The plain network algorithms with early reflections (Room, Hall): an early-reflection line
        and the network side by side, mixed as earlyLevel x early + network, scaled and clipped. An
        algorithm of this kind is its designs and two levels. */
    template <size_t N>
    class EarlyNetworkReverbEngine : public NetworkReverbEngine<N>
    {
    public:
        void prepare (const juce::dsp::ProcessSpec& spec) override
        {
            this->network.prepare (spec.sampleRate);
            early.prepare (spec.sampleRate);
            reset();
        }

        void reset() override
        {
            this->network.reset();
            early.reset();
        }

        void process (juce::dsp::AudioBlock<float>& block) override
        {
            processInChunks (block,
                             [this] (const float* l, const float* r, float* outLeft, float* outRight, int n)
                             {
                const typename NetworkReverbEngine<N>::MidSide input (l, r, n);
                typename NetworkReverbEngine<N>::Piece erLeft, erRight, netLeft, netRight;
                early.process (input.mid.data(), n, erLeft.data(), erRight.data());
                this->network.process (input.mid.data(), input.side.data(), n, netLeft.data(), netRight.data());

                for (size_t i = 0; i < (size_t) n; ++i)
                {
                    outLeft[i] = softClip2 (outputGain * (earlyGain * erLeft[i] + netLeft[i]));
                    outRight[i] = softClip2 (outputGain * (earlyGain * erRight[i] + netRight[i]));
                }
            });
        }

    protected:
        EarlyNetworkReverbEngine (const NetworkDesign<N>& design, const EarlyReflections::Design& earlyDesign, float earlyLevelToUse,
                                  float outputLevelToUse) :
            NetworkReverbEngine<N> (design),
            early (earlyDesign), earlyGain (earlyLevelToUse), outputGain (outputLevelToUse)
        {}

    private:
        EarlyReflections early;
        float earlyGain, outputGain;
    };
}
