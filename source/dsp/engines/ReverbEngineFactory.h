#pragma once

#include "dsp/engines/IReverbEngine.h"

#include <memory>

namespace vlm
{
    struct ReverbEngineFactory
    {
        /** A new engine of the given type; anything that is not a known type builds a Room. */
        static std::unique_ptr<IReverbEngine> create (ReverbType type);
    };
}
