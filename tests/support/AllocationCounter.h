#pragma once

#include <cstddef>

/** Counts heap allocations made by the current thread while an instance lives. The test binary
    replaces the global operator new to do the counting. */
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter();
    ~ScopedAllocationCounter();

    std::size_t count() const;

    /** False in sanitizer builds, where the sanitizer owns malloc and nothing is counted. */
    static bool available();

    ScopedAllocationCounter (const ScopedAllocationCounter&) = delete;
    ScopedAllocationCounter& operator= (const ScopedAllocationCounter&) = delete;
};
