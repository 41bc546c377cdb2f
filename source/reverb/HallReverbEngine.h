#pragma once

#include "EarlyReflections.h"
#include "NetworkReverbEngine.h"

/** The large space: 8 lines of 20.4 to 47.3 ms that Size stretches up to 1.35 times, the widest
    diffuser of the plain networks and a 70 ms early-reflection line. */
class HallReverbEngine : public NetworkReverbEngine<8>
{
public:
    HallReverbEngine();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override;
    void process (juce::dsp::AudioBlock<float>& block) override;
    ReverbType getType() const override { return ReverbType::Hall; }

private:
    EarlyReflections early;
};
