#pragma once

#include <array>
#include <cstddef>

/** A network's per-line values kept eight lines side by side, so each step of a sample is one
    instruction for eight lines (AVX) or two for four each (SSE). The compiler's vector types do
    the work; every operation rounds exactly as the same operation on one float or double. */
namespace lanes
{
    constexpr std::size_t width = 8;

    using Floats = float __attribute__ ((vector_size (32)));
    using Ints = int __attribute__ ((vector_size (32)));
    using Doubles = double __attribute__ ((vector_size (64)));

    /** N lines' values of one kind, N a multiple of eight. */
    template <typename Vector, std::size_t N>
    using Lines = std::array<Vector, N / width>;

    template <typename Vector, std::size_t V>
    inline auto get (const std::array<Vector, V>& v, std::size_t j) noexcept
    {
        return v[j / width][j % width];
    }

    template <typename Vector, std::size_t V, typename Value>
    inline void set (std::array<Vector, V>& v, std::size_t j, Value x) noexcept
    {
        v[j / width][j % width] = x;
    }

    template <typename Vector, std::size_t V, typename Value>
    inline void fill (std::array<Vector, V>& v, Value x) noexcept
    {
        for (auto& vector : v)
            for (std::size_t k = 0; k < width; ++k)
                vector[k] = x;
    }

    /** Whether any lane is set, found by folding the halves together. */
    inline bool anyOf (Ints v) noexcept
    {
        v |= __builtin_shufflevector (v, v, 4, 5, 6, 7, 0, 1, 2, 3);
        v |= __builtin_shufflevector (v, v, 2, 3, 0, 1, 6, 7, 4, 5);
        v |= __builtin_shufflevector (v, v, 1, 0, 3, 2, 5, 4, 7, 6);
        return v[0] != 0;
    }

    /** std::min and std::max lane by lane, with their answers when a value is NaN. */
    template <typename Vector>
    inline Vector min (Vector a, Vector b) noexcept { return b < a ? b : a; }

    template <typename Vector>
    inline Vector max (Vector a, Vector b) noexcept { return a < b ? b : a; }
}
