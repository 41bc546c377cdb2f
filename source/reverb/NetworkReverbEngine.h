#pragma once

#include "IReverbEngine.h"
#include "ModulatedDelayNetwork.h"
#include "StereoProcessing.h"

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

    static float mid (float left, float right) noexcept  { return (left + right) * 0.5f; }
    static float side (float left, float right) noexcept { return (left - right) * 0.5f; }

    ModulatedDelayNetwork<N> network;
};
