#pragma once

#include "dsp/CrossoverNetwork.h"

#include <array>
#include <vector>

namespace vlm
{
    /** Each of the four bands a crossover makes of a signal fed to its channel 0. */
    inline std::array<std::vector<float>, 4> splitIntoBands (CrossoverNetwork& network, const std::vector<float>& in)
    {
        std::array<std::vector<float>, 4> bands;
        for (auto& b : bands)
            b.resize (in.size());

        for (size_t i = 0; i < in.size(); ++i)
        {
            float out[4];
            network.processSample (0, in[i], out);
            for (size_t b = 0; b < 4; ++b)
                bands[b][i] = out[b];
        }

        return bands;
    }
}
