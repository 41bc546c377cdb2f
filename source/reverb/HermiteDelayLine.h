#pragma once

#include <vector>

/** One recirculating line of a delay network: a circular buffer read with a four-point
    Catmull-Rom interpolator. */
struct HermiteDelayLine
{
    /** The value written `delay` samples before the next write, 1 <= delay <= size - 3. */
    float read (float delay) const noexcept
    {
        const auto length = (int) buffer.size();
        const auto whole = (int) delay;
        const auto fraction = delay - (float) whole;

        // p = writeIndex - delay, split so that long lines keep a fine fraction.
        auto i = writeIndex - whole;
        auto t = 0.0f;

        if (fraction > 0.0f)
        {
            --i;
            t = 1.0f - fraction;
        }

        auto wrap = [length] (int k) { return k < 0 ? k + length : (k >= length ? k - length : k); };

        const auto sm1 = buffer[(size_t) wrap (i - 1)];
        const auto s0 = buffer[(size_t) wrap (i)];
        const auto s1 = buffer[(size_t) wrap (i + 1)];
        const auto s2 = buffer[(size_t) wrap (i + 2)];

        const auto c1 = 0.5f * (s1 - sm1);
        const auto c2 = sm1 - 2.5f * s0 + 2.0f * s1 - 0.5f * s2;
        const auto c3 = 0.5f * (s2 - sm1) + 1.5f * (s0 - s1);
        return ((c3 * t + c2) * t + c1) * t + s0;
    }

    void write (float x) noexcept
    {
        buffer[(size_t) writeIndex] = x;

        if (++writeIndex == (int) buffer.size())
            writeIndex = 0;
    }

    void clear()
    {
        std::fill (buffer.begin(), buffer.end(), 0.0f);
        writeIndex = 0;
    }

    std::vector<float> buffer;
    int writeIndex = 0;
};
