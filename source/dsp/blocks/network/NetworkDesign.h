#pragma once

#include <array>
#include <cstddef>

namespace vlm
{
    /** What makes one network algorithm sound like itself: its line tables and constants. Each
        network engine fills one by name; NetworkTuning turns it into the lines' lengths, delays and
        gains. */
    template <std::size_t N>
    struct NetworkDesign
    {
        // Line by line: the length, the modulation rate and the feedback's polarity.
        std::array<float, N> baseDelayMs, lfoRatesHz, lineSignPattern;
        float depthBaseMs;                  // line j is modulated by depthBaseMs + depthStepMs j (NetworkTuning)
        float phaseStep;                    // line j's oscillator starts at phaseStep x j radians
        float scaleLo, scaleHi;             // Size 0 and 1 scale the lines by these; scaleHi is also the headroom
        float lowBandFactor;                // below ~180 Hz the decay lasts this many times longer
        float dampingMaxHz, dampingMinHz;   // the damping corner at Damping 0 and 1
        float diffuserSpanMs;               // the StereoDiffuser's span and seed
        unsigned diffuserSeed;
        float startDecaySeconds, startDampingCoefficient;   // until the setters are first called
    };
}
