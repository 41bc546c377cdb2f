#pragma once

#include "dsp/engines/NetworkReverbEngine.h"

namespace vlm
{
    /** The densest, shortest network: 16 lines of 8.3 to 18.3 ms and a 20 ms early-reflection line. */
    class RoomReverbEngine : public EarlyNetworkReverbEngine<16>
    {
    public:
        RoomReverbEngine();

        ReverbType getType() const override { return ReverbType::Room; }
    };
}
