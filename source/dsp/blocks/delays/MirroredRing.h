#pragma once

#include "dsp/blocks/delays/DelayInterpolation.h"
#include "dsp/blocks/lanes/LineLanes.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstring>

namespace vlm
{
    /** The one ring every fractional delay of the engines is kept in: a power-of-two ring written
        upwards (wrapping is a mask), followed by a copy of its first samples, so that the
        neighbours a read takes always lie side by side, however it falls on the wrap.

        Reads look back from the next write: a delay of d is the value written d samples before
        it. A line reads before it writes, so the points a read weighs are samples already
        written, and they lie within the ring (which the owner sizes for its longest read).

        Two ways to use it. A sample at a time (DelayLine: the all-passes, the springs, the pitch
        shifters, the look-ahead): push writes one value, read takes any interpolation policy's
        points. Eight samples in a row (the networks' lines, the plate's tanks and its modulated
        all-passes): locate and read work eight Catmull-Rom reads at once, locateLinear and
        readLinear eight Linear ones, and write puts in a run of samples after its reads. The
        storage is the owner's (several rings may share one block). */
    class MirroredRing
    {
    public:
        static constexpr int mirrored = 3 + (int) lanes::width - 1;   // the neighbours of eight reads in a row

        /** The ring's size for a line whose reads reach `length` samples back. */
        static int ringFor (int length) noexcept { return juce::nextPowerOfTwo (std::max (length, mirrored)); }

        /** The floats of storage such a ring needs: the ring and its mirrored head. */
        static int storageFor (int length) noexcept { return ringFor (length) + mirrored; }

        /** Places the ring at the start of storageFor (length) floats of zeros. */
        void place (float* storage, int length) noexcept
        {
            data = storage;
            mask = ringFor (length) - 1;
            writeIndex = 0;
        }

        /** Starts again on storage the owner has zeroed. */
        void restart() noexcept { writeIndex = 0; }

        //==============================================================================
        // A sample at a time.

        /** Writes the next value. */
        void push (float x) noexcept
        {
            data[writeIndex] = x;

            if (writeIndex < mirrored)
                data[writeIndex + mask + 1] = x;

            writeIndex = (writeIndex + 1) & mask;
        }

        /** A read split by the policy's locate: its newest point is the value written `newest`
            samples before the next write, the others older and older. The points the policy
            weighs must be written already (newest >= 1, or a point of weight 0). */
        template <typename Interpolation>
        float read (int newest, float fraction) const noexcept
        {
            constexpr auto points = Interpolation::points;
            const auto* run = pointsOf<points> (newest);

            float v[points];
            for (int k = 0; k < points; ++k)
                v[k] = run[points - 1 - k];

            return Interpolation::interpolate (v, fraction);
        }

        /** The `points` samples a read whose newest point is `newest` samples back weighs, side by
            side, oldest first. */
        template <int points>
        const float* pointsOf (int newest) const noexcept
        {
            return data + ((writeIndex - newest - (points - 1)) & mask);
        }

        /** The reads of the next m writes at one place (`newest` and `fraction` as for read),
            taken before those writes (m <= newest). The points of reads in a row lie in a row, up
            to the end of the mirrored head. */
        template <typename Interpolation>
        void readRun (int newest, float fraction, float* out, int m) const noexcept
        {
            constexpr auto points = Interpolation::points;

            for (int first = 0; first < m;)
            {
                const auto start = (writeIndex + first - newest - (points - 1)) & mask;
                const auto count = std::min (m - first, mask + 1 + mirrored - (points - 1) - start);
                const auto* run = data + start;   // oldest first

                for (int j = 0; j < count; ++j)
                {
                    float v[points];
                    for (int k = 0; k < points; ++k)
                        v[k] = run[j + points - 1 - k];

                    out[first + j] = Interpolation::interpolate (v, fraction);
                }

                first += count;
            }
        }

        //==============================================================================
        // Eight samples in a row, with the Catmull-Rom policy (locate, read) or the Linear one
        // (locateLinear, readLinear).

        /** Where eight reads in a row take their neighbours: each read's oldest neighbour (before
            the wrap) and its t. */
        struct Places
        {
            lanes::Ints oldest;
            lanes::Floats t;
        };

        // locate and read are forced inline: the loops compiled for AVX2 as well call them, and must
        // pass no lane values to a copy compiled for the baseline (VectorClones.h).
        /** Read r is the value written delays[r] samples before the write `first + r` writes from
            now (1 <= delay <= length - 3); the delay is split as CatmullRom::locate splits it, so
            each read gives what read<CatmullRom> gives for it. */
        forcedinline Places locate (lanes::Floats delays, int first) const noexcept
        {
            const auto whole = lanes::convert<lanes::Ints> (delays);
            const auto fraction = delays - lanes::convert<lanes::Floats> (whole);
            const auto between = fraction > 0.0f;   // -1 where true
            return { step() + (writeIndex + first - 1) - whole + between, lanes::select (between, 1.0f - fraction, lanes::Floats {}) };
        }

        /** Set in the lanes whose places do not follow the first read's one by one. */
        static lanes::Ints straying (const Places& places) noexcept { return places.oldest - step() - places.oldest[0]; }

        /** Whether the eight reads' places follow one by one. */
        static bool inARow (const Places& places) noexcept { return ! lanes::anyOf (straying (places)); }

        /** The eight reads; inARow when their places follow one by one (inARow (places)), so that
            the neighbours are four straight loads. The samples read must already be written. */
        forcedinline lanes::Floats read (const Places& places, bool inARow) const noexcept
        {
            lanes::Floats sm1 {}, s0 {}, s1 {}, s2 {};

            if (inARow)
            {
                const auto* run = data + (places.oldest[0] & mask);
                std::memcpy (&sm1, run, sizeof (sm1));
                std::memcpy (&s0, run + 1, sizeof (s0));
                std::memcpy (&s1, run + 2, sizeof (s1));
                std::memcpy (&s2, run + 3, sizeof (s2));
            }
            else
            {
                for (size_t r = 0; r < lanes::width; ++r)
                {
                    const auto* four = data + (places.oldest[r] & mask);
                    sm1[r] = four[0];
                    s0[r] = four[1];
                    s1[r] = four[2];
                    s2[r] = four[3];
                }
            }

            return delayInterpolation::CatmullRom::curve (sm1, s0, s1, s2, places.t);
        }

        /** The same for eight Linear reads (0 <= delay <= length - 1): each read's older neighbour
            (before the wrap) and its fraction, as Linear::locate splits the delay. */
        forcedinline Places locateLinear (lanes::Floats delays, int first) const noexcept
        {
            const auto whole = lanes::convert<lanes::Ints> (delays);   // the floor, as delays >= 0
            return { step() + (writeIndex + first - 1) - whole, delays - lanes::convert<lanes::Floats> (whole) };
        }

        /** The eight Linear reads located by locateLinear, each what read<Linear> gives for it;
            inARow as for read. The neighbours are gathered as read gathers them, written out
            again: gathering into arrays kept them in memory and cost the networks a third more. */
        forcedinline lanes::Floats readLinear (const Places& places, bool inARow) const noexcept
        {
            lanes::Floats older {}, newer {};

            if (inARow)
            {
                const auto* run = data + (places.oldest[0] & mask);
                std::memcpy (&older, run, sizeof (older));
                std::memcpy (&newer, run + 1, sizeof (newer));
            }
            else
            {
                for (size_t r = 0; r < lanes::width; ++r)
                {
                    const auto* two = data + (places.oldest[r] & mask);
                    older[r] = two[0];
                    newer[r] = two[1];
                }
            }

            return delayInterpolation::Linear::between (newer, older, places.t);
        }

        /** Writes the next m values (m at most the ring's size); where they reach the ring's
            first places, those are copied past its end again. */
        void write (const float* values, int m) noexcept
        {
            const auto size = mask + 1;
            const auto wraps = writeIndex + m > size;
            const auto beforeWrap = std::min (m, size - writeIndex);
            copy (values, data + writeIndex, beforeWrap);
            copy (values + beforeWrap, data, m - beforeWrap);

            if (wraps || writeIndex < mirrored)
                copy (data, data + size, mirrored);

            writeIndex = (writeIndex + m) & mask;
        }

    private:
        /** count floats from one place to another that does not overlap it, eight at a time: the
            runs are short, and a library copy's call would cost more than the copy. */
        static void copy (const float* from, float* to, int count) noexcept
        {
#if defined(__GNUC__)
            // Where the compilers can tell that the two places do not overlap, they turn the loop
            // into a library call or a string move, each slower than the loop at these lengths;
            // the empty statement hides where `from` points.
            asm("" : "+r"(from));
#endif
            auto k = 0;
            for (; k + (int) lanes::width <= count; k += (int) lanes::width)
            {
                lanes::Floats v;
                std::memcpy (&v, from + k, sizeof (v));
                std::memcpy (to + k, &v, sizeof (v));
            }

            for (; k < count; ++k)
                to[k] = from[k];
        }

        static lanes::Ints step() noexcept
        {
            lanes::Ints s {};
            for (size_t k = 0; k < lanes::width; ++k)
                s[k] = (int) k;
            return s;
        }

        float* data = nullptr;
        int mask = 0, writeIndex = 0;
    };
}
