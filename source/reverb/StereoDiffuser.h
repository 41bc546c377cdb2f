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

    struct Delay
    {
        std::vector<float> buffer;
        unsigned index = 0;
    };

    void prepare (double sampleRate, float spanMs, unsigned seed)
    {
        const auto base = (double) spanMs * sampleRate / 1000.0;
        std::uint32_t x = seed;

        for (int s = 0; s < numSteps; ++s)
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

                auto& delay = steps[(size_t) s][k];
                delay.buffer.assign ((size_t) length, 0.0f);
                delay.index = 0;
                signs[(size_t) s][k] = (std::int32_t) x < 0 ? -1.0f : 1.0f;
            }
        }
    }

    void reset()
    {
        for (auto& step : steps)
            for (auto& delay : step)
            {
                std::fill (delay.buffer.begin(), delay.buffer.end(), 0.0f);
                delay.index = 0;
            }
    }

    /** mid + side is the left input, mid - side the right; they enter as alternating channels. */
    std::array<float, N> process (float mid, float side) noexcept
    {
        const auto left = (mid + side) * normaliser;
        const auto right = (mid - side) * normaliser;

        std::array<float, N> v;
        for (size_t k = 0; k < N; ++k)
            v[k] = (k & 1) == 0 ? left : right;

        for (size_t s = 0; s < (size_t) numSteps; ++s)
        {
            for (size_t k = 0; k < N; ++k)
            {
                auto& delay = steps[s][k];
                const auto out = signs[s][k] * delay.buffer[delay.index];
                delay.buffer[delay.index] = v[k];

                if (++delay.index == delay.buffer.size())
                    delay.index = 0;

                v[k] = out;
            }

            hadamard (v);
        }

        return v;
    }

    const Delay& delayAt (int step, int channel) const { return steps[(size_t) step][(size_t) channel]; }
    float signAt (int step, int channel) const { return signs[(size_t) step][(size_t) channel]; }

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

    std::array<std::array<Delay, N>, numSteps> steps;
    std::array<std::array<float, N>, numSteps> signs {};
};
