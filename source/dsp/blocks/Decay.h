#pragma once

#include "dsp/blocks/ClampSetting.h"
#include "dsp/blocks/Milliseconds.h"
#include "dsp/vocabulary/Ranges.h"

#include <algorithm>
#include <cmath>

namespace vlm
{
    /** The Decay range every engine accepts, in seconds: the parameter's range (Ranges.h). */
    inline constexpr float minDecaySeconds = msToSeconds (minDecayMs);
    inline constexpr float maxDecaySeconds = msToSeconds (maxDecayMs);

    /** How far the longest decay lies from the shortest, for laws that move with the decay. */
    inline constexpr float decaySpanSeconds = maxDecaySeconds - minDecaySeconds;

    // Exactly 0.05, 10 and 9.95 s, the numbers the decay laws are built on.
    static_assert (minDecaySeconds == 0.05f && maxDecaySeconds == 10.0f && decaySpanSeconds == 9.95f);

    /** A Decay setting held to the range; a NaN setting becomes the shortest. */
    inline float clampDecay (float decaySeconds) noexcept
    {
        return clampSetting (decaySeconds, minDecaySeconds, maxDecaySeconds);
    }

    /** The gain of one pass round a loop of delaySamples so that the loop falls by 60 dB in
        decaySeconds: 10^(-3 d / (T fs)), with T held to at least 10 ms. Worked out in double, as long
        decays need, and returned as the float gain the loops apply. */
    inline float gainForT60 (double delaySamples, float decaySeconds, double sampleRate) noexcept
    {
        return (float) std::pow (10.0, -3.0 * delaySamples / (std::max (0.01, (double) decaySeconds) * sampleRate));
    }
}
