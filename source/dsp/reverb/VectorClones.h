#pragma once

namespace vlm
{
/** Marks a hot loop to be compiled twice on x86-64 Linux, for AVX2 and for the baseline
    instruction set; the loader picks the copy the CPU can run. AVX2 without FMA rounds every
    product and sum as the baseline does, so both copies give the same output bit for bit.
    Elsewhere the loop is compiled once. */
#if defined(__GNUC__) && ! defined(__clang__) && defined(__x86_64__) && defined(__linux__)
# define VELMORA_AVX2_CLONES __attribute__ ((target_clones ("avx2", "default")))
#else
# define VELMORA_AVX2_CLONES
#endif
}
