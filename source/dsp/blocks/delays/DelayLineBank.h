#pragma once

#include "dsp/blocks/delays/MirroredRing.h"
#include "dsp/blocks/lanes/LineLanes.h"

#include <array>
#include <vector>

namespace vlm
{
    /** The N recirculating lines of a delay network, read with the Catmull-Rom policy, in a layout
        made for the network's loop, where the lines' reads are most of the cost: MirroredRings in
        one store, read and written a run of samples at a time. */
    template <size_t N>
    class DelayLineBank
    {
    public:
        using Floats = lanes::Lines<lanes::Floats, N>;

        void setSizes (const std::array<int, N>& lengths)
        {
            std::array<size_t, N> offsets;
            size_t total = 0;

            for (size_t j = 0; j < N; ++j)
            {
                size[j] = lengths[j];
                offsets[j] = total;
                total += (size_t) MirroredRing::storageFor (lengths[j]);
            }

            storage.assign (total, 0.0f);

            for (size_t j = 0; j < N; ++j)
                rings[j].place (storage.data() + offsets[j], lengths[j]);
        }

        int getSize (int j) const noexcept { return size[(size_t) j]; }

        void clear()
        {
            std::fill (storage.begin(), storage.end(), 0.0f);

            for (auto& ring : rings)
                ring.restart();
        }

        /** Every line's reads for the next m samples, 1 <= delay <= size - 3: read i is the value
            written delays[i] samples before the write i writes from now, and must already be
            written. Line j's reads go to out + j * stride, in whole eight-sample slices.

            A line's reads are worked eight samples at a time. Their places almost always move on
            by one a sample, and then the neighbours of the eight reads are four straight loads; a
            group of eight lines checks that once for all of them. */
        void readRuns (const Floats* delays, int m, float* out, size_t stride) const noexcept
        {
            for (int first = 0; first < m; first += (int) lanes::width)
                for (size_t group = 0; group < N / lanes::width; ++group)
                {
                    lanes::Floats bySample[lanes::width], byLine[lanes::width];
                    for (size_t r = 0; r < lanes::width; ++r)
                        bySample[r] = delays[(size_t) first + r][group];

                    lanes::transpose (bySample, byLine);

                    MirroredRing::Places places[lanes::width];
                    lanes::Ints straying {};

                    for (size_t k = 0; k < lanes::width; ++k)
                    {
                        places[k] = rings[group * lanes::width + k].locate (byLine[k], first);
                        straying |= MirroredRing::straying (places[k]);
                    }

                    const auto allInARow = ! lanes::anyOf (straying);

                    for (size_t k = 0; k < lanes::width; ++k)
                    {
                        const auto j = group * lanes::width + k;
                        const auto y = rings[j].read (places[k], allInARow || MirroredRing::inARow (places[k]));
                        std::memcpy (out + j * stride + (size_t) first, &y, sizeof (y));
                    }
                }
        }

        /** Writes the next m values of every line, line j's from runs + j * stride (m is at most
            the shortest ring). */
        void writeRuns (const float* runs, size_t stride, int m) noexcept
        {
            for (size_t j = 0; j < N; ++j)
                rings[j].write (runs + j * stride, m);
        }

    private:
        std::vector<float> storage;
        std::array<MirroredRing, N> rings;
        std::array<int, N> size {};
    };
}
