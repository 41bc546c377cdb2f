#pragma once

#include "dsp/engines/NetworkReverbEngine.h"

namespace vlm
{
    /** A short sense of space that thickens and widens rather than trails: the shortest lines of all
        (5.3 to 14.9 ms), the tightest diffuser and no early reflections. */
    class AmbienceReverbEngine : public NetworkReverbEngine<8>
    {
    public:
        AmbienceReverbEngine();

        void prepare (const juce::dsp::ProcessSpec& spec) override;
        void reset() override { network.reset(); }
        void process (juce::dsp::AudioBlock<float>& block) override;
        ReverbType getType() const override { return ReverbType::Ambience; }
    };
}
