#pragma once

#include "dsp/reverb/DelayInterpolation.h"
#include "dsp/reverb/LineLanes.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstring>

namespace vlm
{
    /** One recirculating line read eight samples in a row at a time, with the Catmull-Rom policy:
        the same split of the delay and the same values as a CubicDelayLine whose ring is as long.
        The line is a power-of-two ring written upwards (wrapping is a mask), followed by a copy of
        its first samples, so the four neighbours of eight reads in a row lie side by side. Lines
        are written a run of samples at a time, after the run's reads. The storage is the owner's
        (several rings may share one block). */
    class MirroredRing
    {
    public:
        static constexpr int mirrored = 3 + (int) lanes::width - 1;   // the neighbours of eight reads in a row

        /** The ring's size for a line that holds `length` samples; the storage it needs is
            mirrored more. */
        static int ringFor (int length) noexcept { return juce::nextPowerOfTwo (std::max (length, mirrored)); }

        /** Places the ring at the start of ringFor (length) + mirrored floats of zeros. */
        void place (float* storage, int length) noexcept
        {
            data = storage;
            mask = ringFor (length) - 1;
            writeIndex = 0;
        }

        /** Starts again on storage the owner has zeroed. */
        void restart() noexcept { writeIndex = 0; }

        /** Where eight reads in a row take their neighbours: each read's oldest neighbour (before
            the wrap) and its t. */
        struct Places
        {
            lanes::Ints oldest;
            lanes::Floats t;
        };

        /** Read r is the value written delays[r] samples before the write `first + r` writes from
            now (1 <= delay <= length - 3); the delay is split as CatmullRom::locate splits it. */
        Places locate (lanes::Floats delays, int first) const noexcept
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
        lanes::Floats read (const Places& places, bool inARow) const noexcept
        {
            lanes::Floats sm1, s0, s1, s2;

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

        /** Writes the next m values (m at most the ring's size); the ring's first places are then
            copied past its end. */
        void write (const float* values, int m) noexcept
        {
            const auto size = mask + 1;
            const auto beforeWrap = std::min (m, size - writeIndex);
            std::copy (values, values + beforeWrap, data + writeIndex);
            std::copy (values + beforeWrap, values + m, data);
            std::copy (data, data + mirrored, data + size);
            writeIndex = (writeIndex + m) & mask;
        }

    private:
        static lanes::Ints step() noexcept
        {
            lanes::Ints s;
            for (size_t k = 0; k < lanes::width; ++k)
                s[k] = (int) k;
            return s;
        }

        float* data = nullptr;
        int mask = 0, writeIndex = 0;
    };
}
