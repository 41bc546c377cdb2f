#pragma once

#include "EarlyReflections.h"
#include "IReverbEngine.h"
#include "ModulatedDelayNetwork.h"
#include "ProcessingChunk.h"

/** Base of the algorithms built on the modulated delay network: Size, Decay and Damping are
    the network's; each algorithm adds its own outputs around it. */
template <size_t N>
class NetworkReverbEngine : public IReverbEngine
{
public:
    void setSize (float size) override          { network.setSize (size); }
    void setDecay (float decaySeconds) override { network.setDecay (decaySeconds); }
    void setDamping (float damping) override    { network.setDamping (damping); }

    bool canSkipSilence() const noexcept override        { return true; }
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

    /** The plain network algorithms with early reflections (Room, Hall): early line and network
        side by side, mixed as earlyLevel x early + network, scaled and clipped. */
    void processWithEarlyReflections (juce::dsp::AudioBlock<float>& block, EarlyReflections& early,
                                      float earlyLevel, float outputLevel) noexcept
    {
        processInChunks (block, [&] (const float* l, const float* r, float* outLeft, float* outRight, int n)
        {
            const MidSide input (l, r, n);
            Piece erLeft, erRight, netLeft, netRight;
            early.process (input.mid.data(), n, erLeft.data(), erRight.data());
            network.process (input.mid.data(), input.side.data(), n, netLeft.data(), netRight.data());

            for (size_t i = 0; i < (size_t) n; ++i)
            {
                outLeft[i] = softClip2 (outputLevel * (earlyLevel * erLeft[i] + netLeft[i]));
                outRight[i] = softClip2 (outputLevel * (earlyLevel * erRight[i] + netRight[i]));
            }
        });
    }

    ModulatedDelayNetwork<N> network;
};
