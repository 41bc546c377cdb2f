#pragma once

#include "dsp/engines/NetworkReverbEngine.h"

namespace vlm
{
    /** The large space: 8 lines of 20.4 to 47.3 ms that Size stretches up to 1.35 times, the widest
        diffuser of the plain networks and a 70 ms early-reflection line. */
    class HallReverbEngine : public EarlyNetworkReverbEngine<8>
    {
    public:
        HallReverbEngine();

        ReverbType getType() const override { return ReverbType::Hall; }
    };
}
