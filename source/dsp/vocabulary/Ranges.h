#pragma once

namespace vlm
{
    // The ranges of the settings that more than one place knows, each written once, in the unit of
    // its parameter. The parameter table takes them as they are; the audio path derives its own
    // units from them (Decay in seconds for the engines, the pre-delay line's length in samples).

    /** Decay, in milliseconds. */
    inline constexpr float minDecayMs = 50.0f;
    inline constexpr float maxDecayMs = 10000.0f;

    /** Pre-Delay, in milliseconds, from 0. */
    inline constexpr float maxPreDelayMs = 250.0f;

    /** The crossover's split frequencies, in hertz: the parameters' range, and the floor the audio
        path holds every split to. */
    inline constexpr float minCrossoverHz = 20.0f;
    inline constexpr float maxCrossoverHz = 20000.0f;
}
