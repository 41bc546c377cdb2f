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
        loop, where the lines' reads are most of the cost. All lines live in one store; each is a
        power-of-two ring (wrapping is a mask) followed by a copy of its first samples, so the
        neighbours of eight reads in a row lie side by side. The lines are read and written a run of
        samples at a time. */
    template <size_t N>
    class DelayLineBank
    {
    public:
        static constexpr int mirrored = 3 + (int) lanes::width - 1;   // the four neighbours of eight reads in a row
        using Floats = lanes::Lines<lanes::Floats, N>;

        void setSizes (const std::array<int, N>& lengths)
        {
            size_t total = 0;

            for (size_t j = 0; j < N; ++j)
            {
                size[j] = lengths[j];
                const auto ring = juce::nextPowerOfTwo (std::max (lengths[j], mirrored));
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

        /** Every line's Catmull-Rom reads for the next m samples, 1 <= delay <= size - 3: read i is
            the value written delays[i] samples before the write i writes from now, and must already
            be written. Line j's reads go to out + j * stride, in whole eight-sample slices. The
            read position is split as delayInterpolation::CatmullRom::locate splits it.

            A line's reads are worked eight samples at a time. Their places almost always move on
            by one a sample, and then the four neighbours of the eight reads are four straight
            loads; otherwise they are gathered one by one. */
        void readRuns (const Floats* delays, int m, float* out, size_t stride) const noexcept
        {
            lanes::Ints step;   // 0, 1, ..., 7
            for (size_t k = 0; k < lanes::width; ++k)
                step[k] = (int) k;

            for (int first = 0; first < m; first += (int) lanes::width)
                for (size_t group = 0; group < N / lanes::width; ++group)
                {
                    lanes::Floats bySample[lanes::width], byLine[lanes::width];
                    for (size_t r = 0; r < lanes::width; ++r)
                        bySample[r] = delays[(size_t) first + r][group];

                    lanes::transpose (bySample, byLine);

                    // Each read's t and its oldest neighbour (before the ring's wrap), and whether
                    // any line's places do not move on by one a sample.
                    lanes::Floats t[lanes::width];
                    lanes::Ints oldest[lanes::width], stray {};

                    for (size_t k = 0; k < lanes::width; ++k)
                    {
                        const auto j = group * lanes::width + k;
                        const auto whole = lanes::convert<lanes::Ints> (byLine[k]);
                        const auto fraction = byLine[k] - lanes::convert<lanes::Floats> (whole);
                        const auto between = fraction > 0.0f;   // -1 where true
                        t[k] = lanes::select (between, 1.0f - fraction, lanes::Floats {});
                        oldest[k] = step + (lanes::get (writeIndex, j) + first - 1) - whole + between;
                        stray |= oldest[k] - step - oldest[k][0];
                    }

                    const auto inARow = ! lanes::anyOf (stray);

                    for (size_t k = 0; k < lanes::width; ++k)
                    {
                        const auto j = group * lanes::width + k;
                        const auto* ring = storage.data() + lanes::get (offset, j);
                        const auto ringMask = lanes::get (mask, j);

                        lanes::Floats sm1, s0, s1, s2;

                        if (inARow || ! lanes::anyOf (oldest[k] - step - oldest[k][0]))
                        {
                            const auto* run = ring + (oldest[k][0] & ringMask);
                            std::memcpy (&sm1, run, sizeof (sm1));
                            std::memcpy (&s0, run + 1, sizeof (s0));
                            std::memcpy (&s1, run + 2, sizeof (s1));
                            std::memcpy (&s2, run + 3, sizeof (s2));
                        }
                        else
                        {
                            for (size_t r = 0; r < lanes::width; ++r)
                            {
                                const auto* four = ring + (oldest[k][r] & ringMask);
                                sm1[r] = four[0];
                                s0[r] = four[1];
                                s1[r] = four[2];
                                s2[r] = four[3];
                            }
                        }

                        const auto y = delayInterpolation::CatmullRom::curve (sm1, s0, s1, s2, t[k]);
                        std::memcpy (out + j * stride + (size_t) first, &y, sizeof (y));
                    }
                }
        }

        /** Writes the next m values of every line, line j's from runs + j * stride (m is at most
            the shortest ring); each ring's first places are then copied past its end. */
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
