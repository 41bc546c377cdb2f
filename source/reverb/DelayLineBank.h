#pragma once

#include "HermiteDelayLine.h"
#include "LineLanes.h"

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

/** The N recirculating lines of a delay network in one store. Each line is a power-of-two ring
    followed by a copy of its first three samples, so the four neighbours of any cubic read lie
    side by side; positions and interpolation run across eight lines at a time. */
template <size_t N>
class DelayLineBank
{
public:
    static constexpr int mirrored = 3;
    using Floats = lanes::Lines<lanes::Floats, N>;

    void setSizes (const std::array<int, N>& lengths)
    {
        size_t total = 0;

        for (size_t j = 0; j < N; ++j)
        {
            size[j] = lengths[j];
            const auto ring = juce::nextPowerOfTwo (lengths[j]);
            lanes::set (mask, j, ring - 1);
            lanes::set (offset, j, (int) total);
            total += (size_t) (ring + mirrored);
        }

        storage.assign (total, 0.0f);
        lanes::fill (writeIndex, 0);
    }

    int getSize (int j) const noexcept { return size[(size_t) j]; }

    void clear()
    {
        std::fill (storage.begin(), storage.end(), 0.0f);
        lanes::fill (writeIndex, 0);
    }

    /** Every line's Catmull-Rom read at its delay, 1 <= delay <= size - 3: the value written
        `delay` samples before the next write. The read position is split as in
        HermiteDelayLine::locate, eight lines at a time. */
    Floats read (const Floats& delay) const noexcept
    {
        std::array<int, N> first;
        Floats t;

        for (size_t v = 0; v < delay.size(); ++v)
        {
            const auto whole = __builtin_convertvector (delay[v], lanes::Ints);
            const auto fraction = delay[v] - __builtin_convertvector (whole, lanes::Floats);
            const auto between = fraction > 0.0f;                     // -1 where true
            const auto index = writeIndex[v] - whole + between;

            t[v] = between ? 1.0f - fraction : lanes::Floats {};
            const lanes::Ints at = offset[v] + ((index - 1) & mask[v]);

            for (size_t k = 0; k < lanes::width; ++k)
                first[v * lanes::width + k] = at[k];
        }

        Floats sm1, s0, s1, s2;

        for (size_t j = 0; j < N; ++j)
        {
            const auto* s = storage.data() + first[j];
            lanes::set (sm1, j, s[0]);
            lanes::set (s0, j, s[1]);
            lanes::set (s1, j, s[2]);
            lanes::set (s2, j, s[3]);
        }

        Floats y;
        for (size_t v = 0; v < y.size(); ++v)
            y[v] = HermiteDelayLine::interpolate (sm1[v], s0[v], s1[v], s2[v], t[v]);

        return y;
    }

    /** Writes one value into every line; the first three places of a ring are also written to
        their copies past its end. */
    void write (const Floats& values) noexcept
    {
        for (size_t j = 0; j < N; ++j)
        {
            const auto x = lanes::get (values, j);
            auto* line = storage.data() + lanes::get (offset, j);
            const auto w = lanes::get (writeIndex, j);
            line[w] = x;
            line[w < mirrored ? w + lanes::get (mask, j) + 1 : w] = x;
        }

        for (size_t v = 0; v < writeIndex.size(); ++v)
            writeIndex[v] = (writeIndex[v] + 1) & mask[v];
    }

private:
    using Ints = lanes::Lines<lanes::Ints, N>;

    std::vector<float> storage;
    std::array<int, N> size {};
    Ints mask {}, offset {}, writeIndex {};
};
