/*
 * Turns a ReverbType into a newly allocated engine held as an IReverbEngine, with one engine class
 * for each listed type. Room, and any value outside the cases, leaves the switch and gets the Room
 * engine, so every call returns an engine.
 */
#include "ReverbEngineFactory.h"

#include "AmbienceReverbEngine.h"
#include "ChamberReverbEngine.h"
#include "HallReverbEngine.h"
#include "GatedReverbEngine.h"
#include "PlateReverbEngine.h"
#include "ReverseReverbEngine.h"
#include "ShimmerReverbEngine.h"
#include "SpringReverbEngine.h"
#include "RoomReverbEngine.h"

std::unique_ptr<IReverbEngine> ReverbEngineFactory::create (ReverbType type)
{
    switch (type)
    {
        // Room breaks here instead of returning, so it shares the single fallback return after the
        // switch.
        case ReverbType::Room:     break;
        case ReverbType::Hall:     return std::make_unique<HallReverbEngine>();
        case ReverbType::Plate:    return std::make_unique<PlateReverbEngine>();
        case ReverbType::Chamber:  return std::make_unique<ChamberReverbEngine>();
        case ReverbType::Spring:   return std::make_unique<SpringReverbEngine>();
        case ReverbType::Ambience: return std::make_unique<AmbienceReverbEngine>();
        case ReverbType::Shimmer:  return std::make_unique<ShimmerReverbEngine>();
        case ReverbType::Reverse:  return std::make_unique<ReverseReverbEngine>();
        case ReverbType::Gated:    return std::make_unique<GatedReverbEngine>();
    }

    // Room, and anything that is not a known type.
    return std::make_unique<RoomReverbEngine>();
}
