#pragma once

namespace vlm
{
/** Marks a hot loop to be compiled twice on x86-64 Linux, for AVX2 and for the baseline
    instruction set; the loader picks the copy the CPU can run. AVX2 without FMA rounds every
    product and sum as the baseline does (and contraction is off, see CMakeLists.txt), so both
    copies give the same output bit for bit. Elsewhere, or with VELMORA_NO_AVX2_CLONES defined, the
    loop is compiled once.

    GCC and Clang clone plain functions, members of class templates included, but Clang does not
    clone function templates: a templated loop is forced inline into a plain function marked here.
    Clang also wants a marked function defined before its first call in the file. */
#if defined(__GNUC__) && defined(__x86_64__) && defined(__linux__) && ! defined(VELMORA_NO_AVX2_CLONES)
# define VELMORA_AVX2_CLONES __attribute__ ((target_clones ("avx2", "default")))
#else
# define VELMORA_AVX2_CLONES
#endif
}
