#pragma once

#include "EarlyReflections.h"
#include "IReverbEngine.h"
#include "ModulatedDelayNetwork.h"

/** The densest, shortest network: 16 lines of 8.3 to 18.3 ms and a 20 ms early-reflection line. */
class RoomReverbEngine : public IReverbEngine
{
public:
    RoomReverbEngine();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override;
    void process (juce::dsp::AudioBlock<float>& block) override;
    void setSize (float size) override        { network.setSize (size); }
    void setDecay (float decaySeconds) override { network.setDecay (decaySeconds); }
    void setDamping (float damping) override  { network.setDamping (damping); }
    ReverbType getType() const override       { return ReverbType::Room; }

    const ModulatedDelayNetwork<16>& getNetwork() const { return network; }

private:
    ModulatedDelayNetwork<16> network;
    EarlyReflections early;
};
