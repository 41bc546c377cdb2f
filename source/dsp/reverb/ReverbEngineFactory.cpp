/*
 * Builds a new reverb engine of the requested type and hands ownership to the caller; Room and any
 * value outside the listed cases get a RoomReverbEngine.
 */
#include "dsp/reverb/ReverbEngineFactory.h"

#include "dsp/reverb/AmbienceReverbEngine.h"
#include "dsp/reverb/ChamberReverbEngine.h"
#include "dsp/reverb/GatedReverbEngine.h"
#include "dsp/reverb/HallReverbEngine.h"
#include "dsp/reverb/PlateReverbEngine.h"
#include "dsp/reverb/ReverseReverbEngine.h"
#include "dsp/reverb/RoomReverbEngine.h"
#include "dsp/reverb/ShimmerReverbEngine.h"
#include "dsp/reverb/SpringReverbEngine.h"

namespace vlm
{
    std::unique_ptr<IReverbEngine> ReverbEngineFactory::create (ReverbType type)
    {
        switch (type)
        {
            // Room leaves the switch and shares the fallback return below with unknown values.
            case ReverbType::Room:
                break;
            case ReverbType::Hall:
                return std::make_unique<HallReverbEngine>();
            case ReverbType::Plate:
                return std::make_unique<PlateReverbEngine>();
            case ReverbType::Chamber:
                return std::make_unique<ChamberReverbEngine>();
            case ReverbType::Spring:
                return std::make_unique<SpringReverbEngine>();
            case ReverbType::Ambience:
                return std::make_unique<AmbienceReverbEngine>();
            case ReverbType::Shimmer:
                return std::make_unique<ShimmerReverbEngine>();
            case ReverbType::Reverse:
                return std::make_unique<ReverseReverbEngine>();
            case ReverbType::Gated:
                return std::make_unique<GatedReverbEngine>();
        }

        // Room, and anything that is not a known type.
        return std::make_unique<RoomReverbEngine>();
    }
}
