#pragma once

/** Runs a hot loop from one of two copies compiled on x86-64 by GCC and Clang, one for AVX2 and
    one for the baseline instruction set, picking the one the processor can run once, from the
    processor's own report. AVX2 without FMA rounds every product and sum as the baseline does (and
    contraction is off, see CMakeLists.txt), so both copies give the same output bit for bit.
    Elsewhere, or with VELMORA_NO_AVX2_CLONES defined, the loop is compiled once.

    The loop is a lambda marked VELMORA_LOOP, handed to vectorClones::run:
        vectorClones::run ([this, n, out] () VELMORA_LOOP { network.process (n, out); });
    Its captures are taken by value where they are values (counts, pointers), so that each copy
    keeps them in registers as it would its own arguments. It is forced inline into both copies,
    and so must be everything it calls with eight-lane values, the callbacks it hands on included:
    a call from the AVX2 copy that passes them to a function compiled for the baseline is refused
    by Clang, and by GCC compiled with a mismatched calling convention that crashes. The choice is the program's own, not the loader's, so it works where there are no
    ELF ifuncs (Windows), and one test of a flag a block is all it costs. */
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__) && ! defined(VELMORA_NO_AVX2_CLONES)
# define VELMORA_AVX2_COPIES 1
#else
# define VELMORA_AVX2_COPIES 0
#endif

#if defined(__GNUC__) || defined(__clang__)
# define VELMORA_LOOP __attribute__ ((always_inline))
#else
# define VELMORA_LOOP
#endif

namespace vlm::vectorClones
{
#if VELMORA_AVX2_COPIES
    /** Whether this processor (and its system, which must save the wide registers) runs AVX2. */
    inline const bool processorHasAvx2 = []
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx2") != 0;
    }();

    template <typename Loop>
    __attribute__ ((target ("avx2"), noinline)) auto runForAvx2 (Loop loop)
    {
        return loop();
    }
#endif

    /** Runs `loop` from its AVX2 copy where the processor has AVX2, else from the baseline copy. */
    template <typename Loop>
    inline auto run (Loop&& loop)
    {
#if VELMORA_AVX2_COPIES
        if (processorHasAvx2)
            return runForAvx2 (loop);
#endif
        return loop();
    }
}
