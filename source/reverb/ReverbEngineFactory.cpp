#include "ReverbEngineFactory.h"

#include "AmbienceReverbEngine.h"
#include "ChamberReverbEngine.h"
#include "HallReverbEngine.h"
#include "PlateReverbEngine.h"
#include "RoomReverbEngine.h"

std::unique_ptr<IReverbEngine> ReverbEngineFactory::create (ReverbType type)
{
    switch (type)
    {
        case ReverbType::Hall:     return std::make_unique<HallReverbEngine>();
        case ReverbType::Chamber:  return std::make_unique<ChamberReverbEngine>();
        case ReverbType::Ambience: return std::make_unique<AmbienceReverbEngine>();
        case ReverbType::Plate:    return std::make_unique<PlateReverbEngine>();

        // The other algorithms join here as they are written; until then they play as a Room.
        case ReverbType::Room:
        case ReverbType::Spring:
        case ReverbType::Shimmer:
        case ReverbType::Reverse:
        case ReverbType::Gated:
            break;
    }

    return std::make_unique<RoomReverbEngine>();
}
