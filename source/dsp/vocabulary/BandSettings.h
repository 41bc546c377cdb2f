#pragma once

#include "dsp/vocabulary/Ranges.h"

#include <array>

namespace vlm
{
    /** A band's settings in the parameters' own units, as the processor reads them once per block;
        the units are in the names, and fractions run from 0 to 1. Raw values, limited nowhere on the
        way: whoever uses one holds it to its range (the slot rounds and clamps the type, every engine
        clamps its settings on entry), so a NaN from a host meets those guards. These defaults are the
        parameters' defaults. */
    struct BandSettings
    {
        float enabled = 1.0f;      // the reverb is on above 0.5
        float reverbType = 0.0f;   // ReverbType index, rounded by the slot
        float preDelayMs = 20.0f;
        float size = 0.5f;
        float decayMs = minDecayMs;   // the bottom of its range
        float damping = 0.5f;
        float width = 0.5f;   // 0.5 leaves the stereo image as it is
        float dryWet = 0.35f;

        /** Every value the same; a NaN never equals itself, so it keeps an idle band awake. */
        bool operator== (const BandSettings&) const noexcept = default;
    };

    inline constexpr BandSettings bandDefaults {};

    /** What the whole path needs for one block, in the parameters' own units: raw values, as the
        processor reads them (the path limits the split frequencies itself). The defaults are the
        parameters' defaults. */
    struct MultibandSettings
    {
        static constexpr int numBands = 4;   // three crossovers split the input into four bands

        float inputGainDb = 0.0f;
        float outputGainDb = 0.0f;
        std::array<float, numBands - 1> crossoverHz { 200.0f, 1000.0f, 5000.0f };
        std::array<BandSettings, numBands> bands {};
        std::array<bool, numBands> soloed {};
    };
}
