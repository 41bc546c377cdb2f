#pragma once

namespace vlm
{
/** Marks a hot loop to be compiled twice on x86-64 Linux, for AVX2 and for the baseline
    instruction set; the loader picks the copy the CPU can run. AVX2 without FMA rounds every
    product and sum as the baseline does (and contraction is off, see CMakeLists.txt), so both
    copies give the same output bit for bit. Elsewhere, or with VELMORA_NO_AVX2_CLONES defined, the
    loop is compiled once.

    Written for Clang as well as GCC, a marked function is a plain (not templated) function whose
    loop, templated or not, is forced inline into it, so that it passes no eight-lane vector to a
    function compiled for the baseline; it is defined before its first call and called only from
    its own file (Clang 14, given only a declaration, calls the copy-picking resolver in place of
    the function). Other files reach it through an ordinary function beside it. */
#if defined(__GNUC__) && defined(__x86_64__) && defined(__linux__) && ! defined(VELMORA_NO_AVX2_CLONES)
# define VELMORA_AVX2_CLONES __attribute__ ((target_clones ("avx2", "default")))
#else
# define VELMORA_AVX2_CLONES
#endif
}
