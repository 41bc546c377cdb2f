#include "ReverbEngineFactory.h"

#include "RoomReverbEngine.h"

std::unique_ptr<IReverbEngine> ReverbEngineFactory::create (ReverbType type)
{
    switch (type)
    {
        // The other algorithms join here as they are written; until then they play as a Room.
        case ReverbType::Room:
        case ReverbType::Hall:
        case ReverbType::Plate:
        case ReverbType::Chamber:
        case ReverbType::Spring:
        case ReverbType::Ambience:
        case ReverbType::Shimmer:
        case ReverbType::Reverse:
        case ReverbType::Gated:
            break;
    }

    return std::make_unique<RoomReverbEngine>();
}
