#pragma once

#include "dsp/blocks/lanes/VectorLanes.h"

#include <array>
#include <cstddef>
#include <type_traits>

namespace vlm
{
    /** A network's per-line values kept eight lines side by side, so each step of a sample is one
        instruction for eight lines (AVX) or two for four each (SSE). Every operation rounds exactly
        as the same operation on one float or double, so the lanes give what a loop over the lines
        gives.

        With GCC and Clang the compiler's vector types do the work (VectorLanes.h). Elsewhere
        (MSVC), or with VELMORA_SCALAR_LANES defined, the same types are small arrays with
        element-wise operators: the same results, left to the optimiser to vectorise. Code that uses
        the lanes goes through the functions here (convert, select, shiftAcross, anyOf) rather than
        compiler built-ins. */
    namespace lanes
    {
        constexpr std::size_t width = 8;

#if VELMORA_VECTOR_LANES
        using Floats = float __attribute__ ((vector_size (32)));
        using Ints = int __attribute__ ((vector_size (32)));

        /** Eight doubles as two four-double vectors: AVX2 has no eight-double vector, and the
            compilers split one badly (through the integer registers), where a pair of its own
            vectors stays in vector registers. */
        struct Doubles
        {
            using Four = double __attribute__ ((vector_size (32)));
            Four low, high;

            double operator[] (std::size_t k) const noexcept { return k < 4 ? low[k] : high[k - 4]; }
            double& operator[] (std::size_t k) noexcept { return reinterpret_cast<double*> (this)[k]; }

            friend Doubles operator+ (Doubles a, Doubles b) noexcept { return { a.low + b.low, a.high + b.high }; }
            friend Doubles operator- (Doubles a, Doubles b) noexcept { return { a.low - b.low, a.high - b.high }; }
            friend Doubles operator* (Doubles a, Doubles b) noexcept { return { a.low * b.low, a.high * b.high }; }
            friend Doubles operator+ (Doubles a, double s) noexcept { return { a.low + s, a.high + s }; }
            Doubles& operator+= (Doubles b) noexcept { return *this = *this + b; }
        };

        template <typename To, typename From>
        inline To convert (From v) noexcept
        {
            if constexpr (std::is_same_v<To, Doubles>)
            {
                using FloatFour = float __attribute__ ((vector_size (16)));
                const FloatFour low = __builtin_shufflevector (v, v, 0, 1, 2, 3);
                const FloatFour high = __builtin_shufflevector (v, v, 4, 5, 6, 7);
                return { __builtin_convertvector(low, Doubles::Four), __builtin_convertvector(high, Doubles::Four) };
            }
            else if constexpr (std::is_same_v<From, Doubles>)
            {
                using FloatFour = float __attribute__ ((vector_size (16)));
                const auto low = __builtin_convertvector(v.low, FloatFour);
                const auto high = __builtin_convertvector(v.high, FloatFour);
                return __builtin_shufflevector (low, high, 0, 1, 2, 3, 4, 5, 6, 7);
            }
            else
            {
                return __builtin_convertvector(v, To);
            }
        }

        /** a where the mask is set (-1), b where it is clear (0). */
        template <typename Vector>
        inline Vector select (Ints mask, Vector a, Vector b) noexcept
        {
            return mask ? a : b;
        }

        /** Lanes k + shift of the sixteen (a, b) in order, for k = 0..7 (0 <= shift <= 8). */
        template <int shift>
        inline Floats shiftAcross (Floats a, Floats b) noexcept
        {
            return __builtin_shufflevector (a, b, shift, shift + 1, shift + 2, shift + 3, shift + 4, shift + 5, shift + 6, shift + 7);
        }

        /** Whether any lane is set, found by folding the halves together. */
        inline bool anyOf (Ints v) noexcept
        {
            v |= __builtin_shufflevector (v, v, 4, 5, 6, 7, 0, 1, 2, 3);
            v |= __builtin_shufflevector (v, v, 2, 3, 0, 1, 6, 7, 4, 5);
            v |= __builtin_shufflevector (v, v, 1, 0, 3, 2, 5, 4, 7, 6);
            return v[0] != 0;
        }
#else
        /** Eight values with the element-wise operators the vector types have; comparisons give -1
            where true and 0 where false, as theirs do. */
        template <typename Value>
        struct Lanes
        {
            Value v[width];

            Value& operator[] (std::size_t k) noexcept { return v[k]; }
            const Value& operator[] (std::size_t k) const noexcept { return v[k]; }

            template <typename Op>
            static Lanes apply (const Lanes& a, const Lanes& b, Op op) noexcept
            {
                Lanes r;
                for (std::size_t k = 0; k < width; ++k)
                    r.v[k] = op (a.v[k], b.v[k]);
                return r;
            }

            static Lanes all (Value x) noexcept
            {
                Lanes r;
                for (auto& e : r.v)
                    e = x;
                return r;
            }

            friend Lanes operator+ (const Lanes& a, const Lanes& b) noexcept
            {
                return apply (a, b, [] (Value x, Value y) { return x + y; });
            }
            friend Lanes operator- (const Lanes& a, const Lanes& b) noexcept
            {
                return apply (a, b, [] (Value x, Value y) { return x - y; });
            }
            friend Lanes operator* (const Lanes& a, const Lanes& b) noexcept
            {
                return apply (a, b, [] (Value x, Value y) { return x * y; });
            }
            friend Lanes operator/ (const Lanes& a, const Lanes& b) noexcept
            {
                return apply (a, b, [] (Value x, Value y) { return x / y; });
            }
            friend Lanes operator& (const Lanes& a, const Lanes& b) noexcept
            {
                return apply (a, b, [] (Value x, Value y) { return x & y; });
            }
            friend Lanes operator| (const Lanes& a, const Lanes& b) noexcept
            {
                return apply (a, b, [] (Value x, Value y) { return x | y; });
            }

            friend Lanes operator+ (const Lanes& a, Value s) noexcept { return a + all (s); }
            friend Lanes operator- (const Lanes& a, Value s) noexcept { return a - all (s); }
            friend Lanes operator* (const Lanes& a, Value s) noexcept { return a * all (s); }
            friend Lanes operator+ (Value s, const Lanes& a) noexcept { return all (s) + a; }
            friend Lanes operator- (Value s, const Lanes& a) noexcept { return all (s) - a; }
            friend Lanes operator* (Value s, const Lanes& a) noexcept { return all (s) * a; }

            Lanes operator-() const noexcept
            {
                Lanes r;
                for (std::size_t k = 0; k < width; ++k)
                    r.v[k] = -v[k];
                return r;
            }

            Lanes operator~() const noexcept
            {
                Lanes r;
                for (std::size_t k = 0; k < width; ++k)
                    r.v[k] = ~v[k];
                return r;
            }

            Lanes& operator+= (const Lanes& b) noexcept { return *this = *this + b; }
            Lanes& operator|= (const Lanes& b) noexcept { return *this = *this | b; }
        };

        using Floats = Lanes<float>;
        using Ints = Lanes<int>;
        using Doubles = Lanes<double>;

        template <typename Value, typename Compare>
        inline Ints compare (const Lanes<Value>& a, const Lanes<Value>& b, Compare c) noexcept
        {
            Ints r;
            for (std::size_t k = 0; k < width; ++k)
                r.v[k] = c (a.v[k], b.v[k]) ? -1 : 0;
            return r;
        }

        template <typename Value>
        inline Ints operator<(const Lanes<Value>& a, const Lanes<Value>& b) noexcept
        {
            return compare (a, b, [] (Value x, Value y) { return x < y; });
        }
        template <typename Value>
        inline Ints operator<= (const Lanes<Value>& a, const Lanes<Value>& b) noexcept
        {
            return compare (a, b, [] (Value x, Value y) { return x <= y; });
        }
        template <typename Value>
        inline Ints operator> (const Lanes<Value>& a, const Lanes<Value>& b) noexcept
        {
            return compare (a, b, [] (Value x, Value y) { return x > y; });
        }
        template <typename Value>
        inline Ints operator<(const Lanes<Value>& a, Value s) noexcept
        {
            return a < Lanes<Value>::all (s);
        }
        template <typename Value>
        inline Ints operator<= (const Lanes<Value>& a, Value s) noexcept
        {
            return a <= Lanes<Value>::all (s);
        }
        template <typename Value>
        inline Ints operator> (const Lanes<Value>& a, Value s) noexcept
        {
            return a > Lanes<Value>::all (s);
        }

        template <typename To, typename From>
        inline To convert (const From& from) noexcept
        {
            To r;
            for (std::size_t k = 0; k < width; ++k)
                r.v[k] = static_cast<decltype (r.v[0] + 0)> (from.v[k]);
            return r;
        }

        template <typename Vector>
        inline Vector select (const Ints& mask, const Vector& a, const Vector& b) noexcept
        {
            Vector r;
            for (std::size_t k = 0; k < width; ++k)
                r.v[k] = mask.v[k] != 0 ? a.v[k] : b.v[k];
            return r;
        }

        template <int shift>
        inline Floats shiftAcross (const Floats& a, const Floats& b) noexcept
        {
            Floats r;
            for (std::size_t k = 0; k < width; ++k)
                r.v[k] = k + shift < width ? a.v[k + shift] : b.v[k + shift - width];
            return r;
        }

        inline bool anyOf (const Ints& v) noexcept
        {
            for (auto x : v.v)
                if (x != 0)
                    return true;

            return false;
        }

        /** std::min and std::max lane by lane, with their answers when a value is NaN. */
        template <typename Value>
        inline Lanes<Value> min (const Lanes<Value>& a, const Lanes<Value>& b) noexcept
        {
            return select (b < a, b, a);
        }

        template <typename Value>
        inline Lanes<Value> max (const Lanes<Value>& a, const Lanes<Value>& b) noexcept
        {
            return select (a < b, b, a);
        }
#endif

        /** Eight vectors' columns: columns[k][r] = rows[r][k]. */
        inline void transpose (const Floats* rows, Floats* columns) noexcept
        {
#if VELMORA_VECTOR_LANES
            const auto t0 = __builtin_shufflevector (rows[0], rows[1], 0, 8, 1, 9, 4, 12, 5, 13);
            const auto t1 = __builtin_shufflevector (rows[0], rows[1], 2, 10, 3, 11, 6, 14, 7, 15);
            const auto t2 = __builtin_shufflevector (rows[2], rows[3], 0, 8, 1, 9, 4, 12, 5, 13);
            const auto t3 = __builtin_shufflevector (rows[2], rows[3], 2, 10, 3, 11, 6, 14, 7, 15);
            const auto t4 = __builtin_shufflevector (rows[4], rows[5], 0, 8, 1, 9, 4, 12, 5, 13);
            const auto t5 = __builtin_shufflevector (rows[4], rows[5], 2, 10, 3, 11, 6, 14, 7, 15);
            const auto t6 = __builtin_shufflevector (rows[6], rows[7], 0, 8, 1, 9, 4, 12, 5, 13);
            const auto t7 = __builtin_shufflevector (rows[6], rows[7], 2, 10, 3, 11, 6, 14, 7, 15);

            const auto u0 = __builtin_shufflevector (t0, t2, 0, 1, 8, 9, 4, 5, 12, 13);
            const auto u1 = __builtin_shufflevector (t0, t2, 2, 3, 10, 11, 6, 7, 14, 15);
            const auto u2 = __builtin_shufflevector (t1, t3, 0, 1, 8, 9, 4, 5, 12, 13);
            const auto u3 = __builtin_shufflevector (t1, t3, 2, 3, 10, 11, 6, 7, 14, 15);
            const auto u4 = __builtin_shufflevector (t4, t6, 0, 1, 8, 9, 4, 5, 12, 13);
            const auto u5 = __builtin_shufflevector (t4, t6, 2, 3, 10, 11, 6, 7, 14, 15);
            const auto u6 = __builtin_shufflevector (t5, t7, 0, 1, 8, 9, 4, 5, 12, 13);
            const auto u7 = __builtin_shufflevector (t5, t7, 2, 3, 10, 11, 6, 7, 14, 15);

            columns[0] = __builtin_shufflevector (u0, u4, 0, 1, 2, 3, 8, 9, 10, 11);
            columns[1] = __builtin_shufflevector (u1, u5, 0, 1, 2, 3, 8, 9, 10, 11);
            columns[2] = __builtin_shufflevector (u2, u6, 0, 1, 2, 3, 8, 9, 10, 11);
            columns[3] = __builtin_shufflevector (u3, u7, 0, 1, 2, 3, 8, 9, 10, 11);
            columns[4] = __builtin_shufflevector (u0, u4, 4, 5, 6, 7, 12, 13, 14, 15);
            columns[5] = __builtin_shufflevector (u1, u5, 4, 5, 6, 7, 12, 13, 14, 15);
            columns[6] = __builtin_shufflevector (u2, u6, 4, 5, 6, 7, 12, 13, 14, 15);
            columns[7] = __builtin_shufflevector (u3, u7, 4, 5, 6, 7, 12, 13, 14, 15);
#else
            for (std::size_t k = 0; k < width; ++k)
                for (std::size_t r = 0; r < width; ++r)
                    columns[k][r] = rows[r][k];
#endif
        }

        /** select for one value: a where the condition holds, b elsewhere, so that code written
            for lanes reads the same for a single value. */
        inline float select (bool condition, float a, float b) noexcept
        {
            return condition ? a : b;
        }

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

        /** std::min and std::max for single values and, with the vector types, lane by lane, with
            their answers when a value is NaN. */
        template <typename Vector>
        inline Vector min (Vector a, Vector b) noexcept
        {
            return b < a ? b : a;
        }

        template <typename Vector>
        inline Vector max (Vector a, Vector b) noexcept
        {
            return a < b ? b : a;
        }

        /** juce::jlimit lane by lane: lower where v is below it, upper where v is above it, v
            elsewhere. */
        template <typename Vector>
        inline Vector limit (Vector lower, Vector upper, Vector v) noexcept
        {
            return select (v < lower, lower, select (v > upper, upper, v));
        }
    }
}
