#pragma once

namespace vlm
{
    // Lengths and times are kept in milliseconds and turned into samples at the prepared rate, so
    // no fixed rate is assumed anywhere. Each conversion keeps the precision its site was tuned in,
    // so that the sound does not move by a rounding: the rate's type chooses it. A double rate works
    // in double (a float length is widened first), a float rate in float (the band's pre-delay,
    // which glides in float); either multiplies first and divides by 1000 after.

    /** ms x fs / 1000, in double. */
    constexpr double msToSamples (double ms, double sampleRate) noexcept
    {
        return ms * sampleRate / 1000.0;
    }

    /** A float length at a double rate, worked in double. */
    constexpr double msToSamples (float ms, double sampleRate) noexcept
    {
        return (double) ms * sampleRate / 1000.0;
    }

    /** ms x fs / 1000, in float. */
    constexpr float msToSamples (float ms, float sampleRate) noexcept
    {
        return ms * sampleRate / 1000.0f;
    }

    /** The samples in a millisecond, for lengths worked as ms x (fs / 1000): that order rounds
        otherwise than msToSamples, and the plate's modulated delays were tuned with it. */
    constexpr double samplesPerMs (double sampleRate) noexcept
    {
        return sampleRate / 1000.0;
    }

    /** ms / 1000. A length that is exact in binary (2, 1.5, 900 ms) gives exactly what the same time
        written in seconds gives (2 ms is the double nearest 0.002): times kept in milliseconds stand
        in for times written in seconds without a rounding's difference. */
    constexpr double msToSeconds (double ms) noexcept
    {
        return ms / 1000.0;
    }
    constexpr float msToSeconds (float ms) noexcept
    {
        return ms / 1000.0f;
    }
}
