#pragma once

#include <array>
#include <cstddef>
#include <cmath>
#include <cstdint>
#include <vector>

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
                total += (size_t) length;
                signs[s][k] = (std::int32_t) x < 0 ? -1.0f : 1.0f;
            }
        }

        // All 4 x N delays live in one block, one after the other.
        storage.assign (total, 0.0f);
        reset();
    }

    void reset()
    {
        std::fill (storage.begin(), storage.end(), 0.0f);

        for (auto& step : indices)
            step.fill (0);
    }

    /** mid + side is the left input, mid - side the right; they enter as alternating channels. */
    std::array<float, N> process (float mid, float side) noexcept
    {
        const auto left = (mid + side) * normaliser;
        const auto right = (mid - side) * normaliser;

        std::array<float, N> v;
        for (size_t k = 0; k < N; ++k)
            v[k] = (k & 1) == 0 ? left : right;

        auto* data = storage.data();

        for (size_t s = 0; s < (size_t) numSteps; ++s)
        {
            for (size_t k = 0; k < N; ++k)
            {
                // Each delay reads the value written `length` samples ago, then overwrites it.
                auto& index = indices[s][k];
                auto* slot = data + offsets[s][k] + index;
                const auto out = signs[s][k] * *slot;
                *slot = v[k];

                index = index + 1 == lengths[s][k] ? 0 : index + 1;
                v[k] = out;
            }

            hadamard (v);
        }

        return v;
    }

    unsigned lengthAt (int step, int channel) const { return lengths[(size_t) step][(size_t) channel]; }
    float signAt (int step, int channel) const      { return signs[(size_t) step][(size_t) channel]; }

private:
    // 1/sqrt(N): exactly 0.25 for 16, the float nearest 1/sqrt(8) for 8.
    static constexpr float normaliser = N == 16 ? 0.25f : 0.35355338f;

    /** v = H_N v / sqrt(N), Sylvester's Hadamard matrix as the in-place butterfly. The stage
        width is a template argument so that every loop has a fixed count and unrolls. */
    template <size_t half>
    static void butterflies (std::array<float, N>& v) noexcept
    {
        for (size_t block = 0; block < N; block += 2 * half)
            for (size_t i = block; i < block + half; ++i)
            {
                const auto a = v[i];
                const auto b = v[i + half];
                v[i] = a + b;
                v[i + half] = a - b;
            }

        if constexpr (2 * half < N)
            butterflies<2 * half> (v);
    }

    static void hadamard (std::array<float, N>& v) noexcept
    {
        butterflies<1> (v);

        for (auto& x : v)
            x *= normaliser;
    }

    std::vector<float> storage;
    std::array<std::array<unsigned, N>, numSteps> lengths {}, offsets {}, indices {};
    std::array<std::array<float, N>, numSteps> signs {};
};
