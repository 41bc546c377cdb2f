#pragma once

#include "dsp/blocks/diffusion/EarlyReflections.h"
#include "dsp/blocks/filters/OnePole.h"
#include "dsp/blocks/filters/PresenceFilter.h"
#include "dsp/engines/NetworkReverbEngine.h"

namespace vlm
{
    /** A mid-sized, slightly forward room: 8 lines of 11.3 to 36.7 ms with a DC-blocking high-pass
        inside each, strong 30 ms early reflections and a +1 dB presence peak at 1.1 kHz. */
    class ChamberReverbEngine : public NetworkReverbEngine<8>
    {
    public:
        ChamberReverbEngine();

        void prepare (const juce::dsp::ProcessSpec& spec) override;
        void reset() override;
        void process (juce::dsp::AudioBlock<float>& block) override;
        ReverbType getType() const override { return ReverbType::Chamber; }

    private:
        /** The network with the line high-passes, compiled for AVX2 as well (see VectorClones.h). */
        void processNetwork (const MidSide& input, int n, float* left, float* right) noexcept;

        /** The 20 Hz high-pass each line's damped signal passes before its decay gain, in floats,
            eight lines side by side. */
        struct LineDcBlockers
        {
            forcedinline lanes::Floats operator() (size_t group, lanes::Floats s) noexcept { return groups[group].process (s); }

            std::array<DcBlocker<lanes::Floats, float>, std::tuple_size_v<ModulatedDelayNetwork<8>::Floats>> groups;
        };

        EarlyReflections early;
        LineDcBlockers dcBlockers;
        PresenceFilter presence;
    };
}
