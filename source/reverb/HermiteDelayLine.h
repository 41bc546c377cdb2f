#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** One recirculating line of a delay network: a circular buffer read with a four-point
    Catmull-Rom interpolator. Its storage is rounded up to a power of two so that wrapping is a
    mask; the line's length (which limits its delay) is what it was sized to. */
struct HermiteDelayLine
{
    void setSize (int length)
    {
        size = length;
        buffer.assign ((size_t) juce::nextPowerOfTwo (length), 0.0f);
        mask = (int) buffer.size() - 1;
        writeIndex = 0;
    }

    int getSize() const noexcept { return size; }

    /** The value written `delay` samples before the next write, 1 <= delay <= size - 3. */
    float read (float delay) const noexcept
    {
        int i;
        float t;
        locate (writeIndex, delay, i, t);

        return interpolate (buffer[(size_t) ((i - 1) & mask)], buffer[(size_t) (i & mask)],
                            buffer[(size_t) ((i + 1) & mask)], buffer[(size_t) ((i + 2) & mask)], t);
    }

    /** Where a read of `delay` falls in a line about to write at `writeIndex`: the unwrapped
        index of the sample s0 and the position t from s0 towards s1. p = writeIndex - delay is
        split so that long lines keep a fine fraction. */
    static void locate (int writeIndex, float delay, int& index, float& t) noexcept
    {
        const auto whole = (int) delay;
        const auto fraction = delay - (float) whole;
        const auto between = fraction > 0.0f;

        index = writeIndex - whole - (between ? 1 : 0);
        t = between ? 1.0f - fraction : 0.0f;
    }

    /** Catmull-Rom through four neighbouring samples, at t from s0 (0) towards s1 (1); for one
        line or, with vector types, for several side by side. */
    template <typename Value>
    static Value interpolate (Value sm1, Value s0, Value s1, Value s2, Value t) noexcept
    {
        const auto c1 = 0.5f * (s1 - sm1);
        const auto c2 = sm1 - 2.5f * s0 + 2.0f * s1 - 0.5f * s2;
        const auto c3 = 0.5f * (s2 - sm1) + 1.5f * (s0 - s1);
        return ((c3 * t + c2) * t + c1) * t + s0;
    }

    void write (float x) noexcept
    {
        buffer[(size_t) writeIndex] = x;
        writeIndex = (writeIndex + 1) & mask;
    }

    void clear()
    {
        std::fill (buffer.begin(), buffer.end(), 0.0f);
        writeIndex = 0;
    }

    std::vector<float> buffer;
    int size = 0, mask = 0, writeIndex = 0;
};
