#pragma once

#include "dsp/blocks/Milliseconds.h"
#include "dsp/blocks/ProcessingChunk.h"
#include "dsp/blocks/delays/DelayRun.h"
#include "dsp/blocks/lanes/LineLanes.h"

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
            const auto base = msToSamples (spanMs, sampleRate);
            std::uint32_t x = seed;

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
                    signs[s][k] = (std::int32_t) x < 0 ? -1.0f : 1.0f;
                }
            }

            // A step's mix is scaled by 1/sqrt(N) and its outputs go into the next step's lines with
            // that step's polarities already on them: -(c v) rounds as (-c) v does, so each value is
            // what scaling and then turning it over gives. The first step's inputs are shared, so it
            // turns them over as it reads them.
            for (size_t s = 0; s < (size_t) numSteps; ++s)
                for (size_t k = 0; k < N; ++k)
                    gains[s][k] = s + 1 < (size_t) numSteps ? signs[s + 1][k] * normaliser : normaliser;

            // The first step delays only the two inputs (the even channels the left, the odd ones
            // the right), so each input is kept once, as long as its longest delay; each later
            // step's channel has a line of its own. All live in one block, one after the other.
            size_t total = 0;
            const auto placeLine = [&total] (Line& line, int history)
            {
                line.run.setSize (history, roomAfter (history));
                line.offset = total;
                total += (size_t) line.run.getStorageSize();
            };

            for (size_t side = 0; side < 2; ++side)
            {
                unsigned longest = 1;
                for (size_t k = side; k < N; k += 2)
                    longest = std::max (longest, lengths[0][k]);

                placeLine (inputs[side], (int) longest);
            }

            for (size_t s = 1; s < (size_t) numSteps; ++s)
                for (size_t k = 0; k < N; ++k)
                    placeLine (lines[s - 1][k], (int) lengths[s][k]);

            storage.assign (total, 0.0f);
            reset();
        }

        void reset()
        {
            std::fill (storage.begin(), storage.end(), 0.0f);

            for (auto& input : inputs)
                input.run.reset();

            for (auto& step : lines)
                for (auto& line : step)
                    line.run.reset();
        }

        /** n <= processingChunk samples of diffused channels, channel by channel (the places past
            n hold nothing of use). */
        using Channels = std::array<std::array<float, processingChunk>, N>;

        /** n samples of mid and side (mid + side is the left input, mid - side the right) through
            the four steps. Each step runs over the whole piece, eight samples at a time: it reads
            its channels' delayed values, which the step before wrote in full, mixes them and
            writes them into the next step's lines (the last step into v). Inlined into the loops
            compiled for AVX2 as well (VectorClones.h), so that their copies hold it. */
        forcedinline void processBlock (const float* mid, const float* side, int n, Channels& v) noexcept
        {
            auto* left = startPiece (inputs[0], n);
            auto* right = startPiece (inputs[1], n);

            for (int i = 0; i < n; ++i)
            {
                left[i] = (mid[i] + side[i]) * normaliser;
                right[i] = (mid[i] - side[i]) * normaliser;
            }

            std::array<const float*, N> from;
            std::array<float*, N> to;

            for (size_t k = 0; k < N; ++k)
                from[k] = ((k & 1) == 0 ? left : right) - lengths[0][k];

            for (size_t s = 0; s < (size_t) numSteps; ++s)
            {
                const auto last = s + 1 == (size_t) numSteps;

                for (size_t k = 0; k < N; ++k)
                    to[k] = last ? v[k].data() : startPiece (lines[s][k], n);

                if (s == 0)
                    mixStepOver<true> (n, signs[0], gains[0], from, to);
                else
                    mixStepOver<false> (n, signs[s], gains[s], from, to);

                if (! last)
                    for (size_t k = 0; k < N; ++k)
                        from[k] = to[k] - lengths[s + 1][k];
            }
        }

        unsigned lengthAt (int step, int channel) const { return lengths[(size_t) step][(size_t) channel]; }
        float signAt (int step, int channel) const { return signs[(size_t) step][(size_t) channel]; }

    private:
        // 1/sqrt(N): exactly 0.25 for 16.
        static constexpr float normaliser = N == 16 ? 0.25f : inverseSqrt8;

        /** A whole delay's storage: a DelayRun at its place in the block. */
        struct Line
        {
            DelayRun run;
            size_t offset = 0;
        };

        /** How many new samples fit after a delay's history before it moves back: a few pieces. */
        static int roomAfter (int length) noexcept { return std::max (2 * length, 8 * processingChunk); }

        /** Where the line's next n samples go, with its history straight before them. */
        float* startPiece (Line& line, int n) noexcept
        {
            auto* data = storage.data() + line.offset;
            return data + line.run.startBlock (n, [data] (int from, int count) { DelayRun::moveBack (data, from, count); });
        }

        template <typename Value>
        static Value load (const float* p) noexcept
        {
            Value x;
            std::memcpy (&x, p, sizeof (x));
            return x;
        }

        template <typename Value>
        static void store (float* p, Value x) noexcept
        {
            std::memcpy (p, &x, sizeof (x));
        }

        /** One step over the piece, eight samples at a time, then one at a time. */
        template <bool turnInputs>
        forcedinline static void mixStepOver (int n, const std::array<float, N>& sign, const std::array<float, N>& gain,
                                              const std::array<const float*, N>& from, const std::array<float*, N>& to) noexcept
        {
            int i = 0;
            for (; i + (int) lanes::width <= n; i += (int) lanes::width)
                mixStep<lanes::Floats, turnInputs> (sign, gain, from, to, i);

            for (; i < n; ++i)
                mixStep<float, turnInputs> (sign, gain, from, to, i);
        }

        /** One step for the sample (or eight samples, as Value is) at i: each channel's delayed value
            (with its polarity, for the first step), then v = H_N v / sqrt(N), Sylvester's Hadamard
            matrix as the in-place butterfly, with the gains. The stages within each eight channels
            run in registers; with sixteen, the last stage pairs the two eights. */
        template <typename Value, bool turnInputs>
        forcedinline static void mixStep (const std::array<float, N>& sign, const std::array<float, N>& gain,
                                          const std::array<const float*, N>& from, const std::array<float*, N>& to, int i) noexcept
        {
            Value x[N];
            for (size_t c = 0; c < N; ++c)
            {
                x[c] = load<Value> (from[c] + i);
                if constexpr (turnInputs)
                    x[c] = sign[c] * x[c];
            }

            for (size_t eight = 0; eight < N; eight += 8)
                butterflies<1> (x + eight);

            if constexpr (N == 16)
                for (size_t c = 0; c < 8; ++c)
                {
                    const auto a = x[c];
                    const auto b = x[c + 8];
                    x[c] = (a + b) * gain[c];
                    x[c + 8] = (a - b) * gain[c + 8];
                }
            else
                for (size_t c = 0; c < N; ++c)
                    x[c] = x[c] * gain[c];

            for (size_t c = 0; c < N; ++c)
                store (to[c] + i, x[c]);
        }

        /** The butterfly stages from `half` to 4 over eight channels. The stage width is a template
            argument so that every loop has a fixed count and unrolls. */
        template <size_t half, typename Value>
        static void butterflies (Value* x) noexcept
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

        std::vector<float> storage;
        std::array<std::array<unsigned, N>, numSteps> lengths {};
        std::array<std::array<float, N>, numSteps> signs {}, gains {};
        std::array<Line, 2> inputs;
        std::array<std::array<Line, N>, numSteps - 1> lines;
    };
}
