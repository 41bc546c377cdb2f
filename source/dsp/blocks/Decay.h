#pragma once

#include <algorithm>
#include <cmath>

namespace vlm
{
    /** The Decay range every engine accepts, in seconds; a NaN setting becomes the shortest. */
    inline constexpr float minDecaySeconds = 0.05f;
    inline constexpr float maxDecaySeconds = 10.0f;

    inline float clampDecay (float decaySeconds) noexcept
    {
        return decaySeconds >= minDecaySeconds ? (decaySeconds <= maxDecaySeconds ? decaySeconds : maxDecaySeconds) : minDecaySeconds;
    }

    /** The gain of one pass round a loop of delaySamples so that the loop falls by 60 dB in
        decaySeconds: 10^(-3 d / (T fs)), with T held to at least 10 ms. Worked out in double, as long
        decays need, and returned as the float gain the loops apply. */
    inline float gainForT60 (double delaySamples, float decaySeconds, double sampleRate) noexcept
    {
        return (float) std::pow (10.0, -3.0 * delaySamples / (std::max (0.01, (double) decaySeconds) * sampleRate));
    }
}
