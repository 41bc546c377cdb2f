/*
 * Maps a ReverbType to a newly built engine of the matching class, returned as a unique_ptr the
 * caller owns; every listed type except Room returns from its own case, and Room uses the single
 * construction below the switch.
 */
#include "dsp/engines/ReverbEngineFactory.h"

#include "dsp/engines/AmbienceReverbEngine.h"
#include "dsp/engines/ChamberReverbEngine.h"
#include "dsp/engines/GatedReverbEngine.h"
#include "dsp/engines/HallReverbEngine.h"
#include "dsp/engines/PlateReverbEngine.h"
#include "dsp/engines/ReverseReverbEngine.h"
#include "dsp/engines/RoomReverbEngine.h"
#include "dsp/engines/ShimmerReverbEngine.h"
#include "dsp/engines/SpringReverbEngine.h"

namespace vlm
{
    std::unique_ptr<IReverbEngine> ReverbEngineFactory::create (ReverbType type)
    {
        switch (type)
        {
            // Room breaks out instead of returning, so it reaches the same Room construction as
            // any value cast into ReverbType from outside the enumerators, such as a stored
            // integer past the last type.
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
