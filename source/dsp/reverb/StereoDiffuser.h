#pragma once

#include "dsp/reverb/DelayRun.h"
#include "dsp/reverb/LineLanes.h"
#include "dsp/reverb/ProcessingChunk.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vlm
{
    /** 1/sqrt(8), the float nearest it: what keeps the energy of eight channels summed or mixed
        (the eight-channel diffuser's Hadamard mix, the eight-line engines' output levels). */
    inline constexpr float inverseSqrt8 = 0.35355338f;

    /** Four steps of short delays, random polarities and a Hadamard mix turn a stereo input into N
        decorrelated channels with the input's energy. The delays and signs depend only on the
        sample rate, the span and the seed. */
    template <std::size_t N>
    class StereoDiffuser
    {
        static_assert (N == 8 || N == 16, "the networks use 8 or 16 channels");

    public:
        static constexpr int numSteps = 4;

        void prepare (double sampleRate, float spanMs, unsigned seed)
        {
            const auto base = (double) spanMs * sampleRate / 1000.0;
            std::uint32_t x = seed;
            size_t total = 0;

            for (size_t s = 0; s < (size_t) numSteps; ++s)
            {
                const auto range = (double) (1 << s) * base;

                for (size_t k = 0; k < N; ++k)
                {
                    x = x * 1664525u + 1013904223u;
                    const auto r = (float) (x >> 8) * (1.0f / 16777216.0f);
                    const auto fraction = (r * 0.7f + ((float) k + 0.15f)) / (float) N;
                    auto length = (long) std::round ((double) fraction * range);

                    if (length < 2)
                        length = 1;

                    lengths[s][k] = (unsigned) length;
                    offsets[s][k] = (unsigned) total;
                    places[s][k].setSize ((int) length, roomAfter ((int) length));
                    total += (size_t) places[s][k].getStorageSize();
                    signs[s][k] = (std::int32_t) x < 0 ? -1.0f : 1.0f;
                }
            }

            // All 4 x N delays live in one block, one after the other, each with its room.
            storage.assign (total, 0.0f);
            reset();
        }

        void reset()
        {
            std::fill (storage.begin(), storage.end(), 0.0f);

            for (auto& step : places)
                for (auto& place : step)
                    place.reset();
        }

        /** n <= processingChunk samples of diffused channels, channel by channel (whole eight-sample
            slices are worked; the places past n hold nothing of use). */
        static_assert (processingChunk % lanes::width == 0, "the piece is mixed eight samples at a time");
        using Channels = std::array<std::array<float, processingChunk>, N>;

        /** n samples of mid and side (mid + side is the left input, mid - side the right; they enter
            as alternating channels) through the four steps. Each step runs over the whole piece: a
            delay writes and reads it in straight runs, and the Hadamard mixes run sample-wise across
            the piece. */
        void processBlock (const float* mid, const float* side, int n, Channels& v) noexcept
        {
            for (int i = 0; i < n; ++i)
            {
                const auto left = (mid[i] + side[i]) * normaliser;
                const auto right = (mid[i] - side[i]) * normaliser;

                for (size_t k = 0; k < N; k += 2)
                {
                    v[k][(size_t) i] = left;
                    v[k + 1][(size_t) i] = right;
                }
            }

            // The last slice's places past n are worked too, so they hold zeros. (n <= processingChunk,
            // a whole number of slices.)
            const auto width = (int) lanes::width;
            const auto slicesEnd = (n + width - 1) / width * width;
            for (auto& channel : v)
                std::fill (channel.begin() + n, channel.begin() + slicesEnd, 0.0f);

            for (size_t s = 0; s < (size_t) numSteps; ++s)
            {
                for (size_t k = 0; k < N; ++k)
                    passThroughDelay (s, k, v[k].data(), n);

                hadamard (v, n);
            }
        }

        unsigned lengthAt (int step, int channel) const { return lengths[(size_t) step][(size_t) channel]; }
        float signAt (int step, int channel) const { return signs[(size_t) step][(size_t) channel]; }

    private:
        // 1/sqrt(N): exactly 0.25 for 16.
        static constexpr float normaliser = N == 16 ? 0.25f : inverseSqrt8;

        /** How many new samples fit after a delay's history before it moves back: a few pieces. */
        static int roomAfter (int length) noexcept { return std::max (2 * length, 8 * processingChunk); }

        /** Each value in x is replaced by the one written `length` samples before it, with the
            delay's polarity: a whole delay, so no interpolation. The delay is a DelayRun: a piece is
            written after the history and read `length` places back, both straight runs. */
        void passThroughDelay (size_t s, size_t k, float* x, int n) noexcept
        {
            auto* line = storage.data() + offsets[s][k];
            const auto length = (int) lengths[s][k];
            const auto sign = signs[s][k];
            const auto p = places[s][k].startBlock (n, [line] (int from, int count) { DelayRun::moveBack (line, from, count); });

            // A whole chunk, the usual piece, through a delay at least as long: all its reads are
            // of earlier pieces, so each slice of eight is read before it is written, in registers.
            if (n == processingChunk && length >= processingChunk)
            {
                for (int first = 0; first < processingChunk; first += (int) lanes::width)
                {
                    lanes::Floats in, out;
                    std::memcpy (&in, x + first, sizeof (in));
                    std::memcpy (&out, line + p - length + first, sizeof (out));
                    std::memcpy (line + p + first, &in, sizeof (in));
                    out = sign * out;
                    std::memcpy (x + first, &out, sizeof (out));
                }

                return;
            }

            // Otherwise written first, then read: a delay shorter than the piece reads some of what
            // it just wrote.
            for (int i = 0; i < n; ++i)
                line[p + i] = x[i];

            for (int i = 0; i < n; ++i)
                x[i] = sign * line[p - length + i];
        }

        /** The butterfly stages from `half` to 4 over eight channels, eight samples of each. The
            stage width is a template argument so that every loop has a fixed count, unrolls, and the
            eight channels stay in registers. */
        template <size_t half>
        static void butterflies (lanes::Floats (&x)[8]) noexcept
        {
            for (size_t block = 0; block < 8; block += 2 * half)
                for (size_t c = block; c < block + half; ++c)
                {
                    const auto a = x[c];
                    const auto b = x[c + half];
                    x[c] = a + b;
                    x[c + half] = a - b;
                }

            if constexpr (2 * half < 8)
                butterflies<2 * half> (x);
        }

        /** v = H_N v / sqrt(N), Sylvester's Hadamard matrix as the in-place butterfly, then the
            scaling, sample by sample across the piece, eight samples at a time. The stages within
            each eight channels run in registers; with sixteen, the last stage pairs the two eights
            and scales. */
        static void hadamard (Channels& v, int n) noexcept
        {
            const auto load = [&v] (size_t c, int first)
            {
                lanes::Floats x;
                std::memcpy (&x, v[c].data() + first, sizeof (x));
                return x;
            };

            const auto store = [&v] (size_t c, int first, lanes::Floats x) { std::memcpy (v[c].data() + first, &x, sizeof (x)); };

            for (int first = 0; first < n; first += (int) lanes::width)
            {
                for (size_t eight = 0; eight < N; eight += 8)
                {
                    lanes::Floats x[8];
                    for (size_t c = 0; c < 8; ++c)
                        x[c] = load (eight + c, first);

                    butterflies<1> (x);

                    for (size_t c = 0; c < 8; ++c)
                        store (eight + c, first, N == 8 ? x[c] * normaliser : x[c]);
                }

                if constexpr (N == 16)
                    for (size_t c = 0; c < 8; ++c)
                    {
                        const auto a = load (c, first);
                        const auto b = load (c + 8, first);
                        store (c, first, (a + b) * normaliser);
                        store (c + 8, first, (a - b) * normaliser);
                    }
            }
        }

        std::vector<float> storage;
        std::array<std::array<unsigned, N>, numSteps> lengths {}, offsets {};
        std::array<std::array<DelayRun, N>, numSteps> places {};
        std::array<std::array<float, N>, numSteps> signs {};
    };
}
