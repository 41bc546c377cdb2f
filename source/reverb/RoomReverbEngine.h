#pragma once

#include "EarlyReflections.h"
#include "NetworkReverbEngine.h"

/** The densest, shortest network: 16 lines of 8.3 to 18.3 ms and a 20 ms early-reflection line. */
class RoomReverbEngine : public NetworkReverbEngine<16>
{
public:
    RoomReverbEngine();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override;
    void process (juce::dsp::AudioBlock<float>& block) override;
    ReverbType getType() const override { return ReverbType::Room; }

private:
    EarlyReflections early;
};
