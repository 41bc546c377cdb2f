#pragma once

#include <juce_dsp/juce_dsp.h>

namespace vlm
{
/** Splits one sample of one channel into four bands with three fourth-order Linkwitz-Riley
    crossovers. The lower bands pass allpasses at the upper split points, so the four bands
    add back to an allpassed copy of the input: flat magnitude. */
class CrossoverNetwork
{
public:
    static constexpr int numBands = 4;

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();

    /** The caller keeps 20 <= f1 < f2 < f3 <= 0.49 x sample rate. */
    void setSplitFrequencies (float f1, float f2, float f3);

    void processSample (int channel, float x, float (&out)[numBands]) noexcept
    {
        float low1, high1, low2, high2, low3, high3;
        split1.processSample (channel, x, low1, high1);
        split2.processSample (channel, high1, low2, high2);
        split3.processSample (channel, high2, low3, high3);

        out[0] = comp3Low.processSample (channel, comp2.processSample (channel, low1));
        out[1] = comp3Mid.processSample (channel, low2);
        out[2] = low3;
        out[3] = high3;
    }

private:
    using Filter = juce::dsp::LinkwitzRileyFilter<float>;

    Filter split1, split2, split3;
    Filter comp2, comp3Low, comp3Mid;
};
}
