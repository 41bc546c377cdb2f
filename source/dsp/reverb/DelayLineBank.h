#pragma once

#include "dsp/reverb/DelayInterpolation.h"
#include "dsp/reverb/LineLanes.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace vlm
{
    /** The N recirculating lines of a delay network: N CubicDelayLines' reads (the same Catmull-Rom
        policy, the same split of the delay, the same values) in a layout made for the network's
        per-sample loop, where the lines' reads are most of the cost. All lines live in one store; each
        is a power-of-two ring (wrapping is a mask) followed by a copy of its first three samples, so
        the four neighbours of any read lie side by side and are one load; positions and
        interpolation run across eight lines at a time. */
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
            `delay` samples before the write `ahead` writes from now (the samples read must already
            be written). The read position is split as delayInterpolation::CatmullRom::locate
            splits it, eight lines at a time. */
        Floats read (const Floats& delay, int ahead = 0) const noexcept
        {
            std::array<int, N> first;
            Floats t;

            for (size_t v = 0; v < delay.size(); ++v)
            {
                const auto whole = lanes::convert<lanes::Ints> (delay[v]);
                const auto fraction = delay[v] - lanes::convert<lanes::Floats> (whole);
                const auto between = fraction > 0.0f;   // -1 where true
                const auto index = writeIndex[v] + ahead - whole + between;

                t[v] = lanes::select (between, 1.0f - fraction, lanes::Floats {});
                const lanes::Ints at = offset[v] + ((index - 1) & mask[v]);
                std::memcpy (first.data() + v * lanes::width, &at, sizeof (at));
            }

            // Each line's four neighbours are one load; four lines' loads are turned into the four
            // neighbour vectors by a transpose.
            Floats sm1, s0, s1, s2;

#if ! VELMORA_VECTOR_LANES
            for (size_t j = 0; j < N; ++j)
            {
                const auto* four = storage.data() + first[j];
                lanes::set (sm1, j, four[0]);
                lanes::set (s0, j, four[1]);
                lanes::set (s1, j, four[2]);
                lanes::set (s2, j, four[3]);
            }
#else
            // Two four-line transposes make one group's four vectors, joined in registers (going
            // through memory would stall the loads on the halves' stores).
            using Four = float __attribute__ ((vector_size (16)));

            const auto transposed = [this, &first] (size_t j, Four* columns)
            {
                Four a, b, c, d;
                std::memcpy (&a, storage.data() + first[j], sizeof (Four));
                std::memcpy (&b, storage.data() + first[j + 1], sizeof (Four));
                std::memcpy (&c, storage.data() + first[j + 2], sizeof (Four));
                std::memcpy (&d, storage.data() + first[j + 3], sizeof (Four));

                const auto ab01 = __builtin_shufflevector (a, b, 0, 4, 1, 5);
                const auto ab23 = __builtin_shufflevector (a, b, 2, 6, 3, 7);
                const auto cd01 = __builtin_shufflevector (c, d, 0, 4, 1, 5);
                const auto cd23 = __builtin_shufflevector (c, d, 2, 6, 3, 7);

                columns[0] = __builtin_shufflevector (ab01, cd01, 0, 1, 4, 5);
                columns[1] = __builtin_shufflevector (ab01, cd01, 2, 3, 6, 7);
                columns[2] = __builtin_shufflevector (ab23, cd23, 0, 1, 4, 5);
                columns[3] = __builtin_shufflevector (ab23, cd23, 2, 3, 6, 7);
            };

            for (size_t group = 0; group < sm1.size(); ++group)
            {
                Four low[4], high[4];
                transposed (group * lanes::width, low);
                transposed (group * lanes::width + 4, high);

                sm1[group] = __builtin_shufflevector (low[0], high[0], 0, 1, 2, 3, 4, 5, 6, 7);
                s0[group] = __builtin_shufflevector (low[1], high[1], 0, 1, 2, 3, 4, 5, 6, 7);
                s1[group] = __builtin_shufflevector (low[2], high[2], 0, 1, 2, 3, 4, 5, 6, 7);
                s2[group] = __builtin_shufflevector (low[3], high[3], 0, 1, 2, 3, 4, 5, 6, 7);
            }
#endif

            Floats y;
            for (size_t v = 0; v < y.size(); ++v)
                y[v] = delayInterpolation::CatmullRom::curve (sm1[v], s0[v], s1[v], s2[v], t[v]);

            return y;
        }

        /** Writes the next m values of every line, line j's from runs + j * stride (m is at most
            the shortest ring); each ring's first three places are then copied past its end. */
        void writeRuns (const float* runs, size_t stride, int m) noexcept
        {
            for (size_t j = 0; j < N; ++j)
            {
                auto* ring = storage.data() + lanes::get (offset, j);
                const auto ringSize = lanes::get (mask, j) + 1;
                const auto w = lanes::get (writeIndex, j);
                const auto* values = runs + j * stride;

                const auto beforeWrap = std::min (m, ringSize - w);
                std::copy (values, values + beforeWrap, ring + w);
                std::copy (values + beforeWrap, values + m, ring);
                std::copy (ring, ring + mirrored, ring + ringSize);

                lanes::set (writeIndex, j, (w + m) & (ringSize - 1));
            }
        }

    private:
        using Ints = lanes::Lines<lanes::Ints, N>;

        std::vector<float> storage;
        std::array<int, N> size {};
        Ints mask {}, offset {}, writeIndex {};
    };
}
