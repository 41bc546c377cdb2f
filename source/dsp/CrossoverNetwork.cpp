#include "dsp/CrossoverNetwork.h"

namespace vlm
{
    void CrossoverNetwork::prepare (const juce::dsp::ProcessSpec& spec)
    {
        jassert (spec.numChannels <= (juce::uint32) LinkwitzRileySection::maxChannels);

        for (auto* filter : { &split1, &split2, &split3, &comp2, &comp3Low, &comp3Mid })
            filter->prepare (spec.sampleRate);
    }

    void CrossoverNetwork::reset()
    {
        for (auto* filter : { &split1, &split2, &split3, &comp2, &comp3Low, &comp3Mid })
            filter->reset();
    }

    void CrossoverNetwork::setSplitFrequencies (float f1, float f2, float f3)
    {
        // Each split's all-passes share its coefficients: one tan per split.
        split1.setCutoffFrequency (f1);
        split2.setCutoffFrequency (f2);
        comp2.copyCutoffFrom (split2);
        split3.setCutoffFrequency (f3);
        comp3Low.copyCutoffFrom (split3);
        comp3Mid.copyCutoffFrom (split3);
    }
}
