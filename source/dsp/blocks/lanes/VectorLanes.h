#pragma once

/** Whether the lanes are the compiler's vector types: with GCC and Clang, unless
    VELMORA_SCALAR_LANES asks for the portable arrays (LineLanes.h). Code that has a vector form of
    its own for them (the crossover's channel pairs) tests this alone, without the lanes. */
#if (defined(__GNUC__) || defined(__clang__)) && ! defined(VELMORA_SCALAR_LANES)
# define VELMORA_VECTOR_LANES 1
#else
# define VELMORA_VECTOR_LANES 0
#endif
