#include "support/AllocationCounter.h"

#include <new>

#if VELMORA_SANITIZED

bool ScopedAllocationCounter::available()
{
    return false;
}
ScopedAllocationCounter::ScopedAllocationCounter() = default;
ScopedAllocationCounter::~ScopedAllocationCounter() = default;
std::size_t ScopedAllocationCounter::count() const
{
    return 0;
}

#else

// Both doors to the heap are watched: the global operator new, and the C allocation functions
// that JUCE's HeapBlock (and so AudioBuffer) uses. Each forwards to glibc's own allocator.
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
    void __libc_free (void*);
}

namespace
{
    thread_local bool counting = false;
    thread_local std::size_t allocations = 0;

    inline void noteAllocation() noexcept
    {
        if (counting)
            ++allocations;
    }

    void* newOrThrow (std::size_t size, std::size_t alignment = 0)
    {
        noteAllocation();
        const auto bytes = size == 0 ? 1 : size;
        auto* p = alignment > alignof (std::max_align_t) ? __libc_memalign (alignment, bytes) : __libc_malloc (bytes);

        if (p == nullptr)
            throw std::bad_alloc();

        return p;
    }
}

bool ScopedAllocationCounter::available()
{
    return true;
}
ScopedAllocationCounter::ScopedAllocationCounter()
{
    allocations = 0;
    counting = true;
}
ScopedAllocationCounter::~ScopedAllocationCounter()
{
    counting = false;
}
std::size_t ScopedAllocationCounter::count() const
{
    return allocations;
}

// These replace the C library's allocation functions and the global operators; clang does not
// take the library's own declarations as their prototypes.
# if defined(__clang__)
#  pragma clang diagnostic push
#  pragma clang diagnostic ignored "-Wmissing-prototypes"
# endif

extern "C"
{
    void* malloc (std::size_t size)
    {
        noteAllocation();
        return __libc_malloc (size);
    }
    void* calloc (std::size_t n, std::size_t size)
    {
        noteAllocation();
        return __libc_calloc (n, size);
    }
    void* realloc (void* p, std::size_t size)
    {
        noteAllocation();
        return __libc_realloc (p, size);
    }
    void* memalign (std::size_t a, std::size_t size)
    {
        noteAllocation();
        return __libc_memalign (a, size);
    }
    void* aligned_alloc (std::size_t a, std::size_t size)
    {
        noteAllocation();
        return __libc_memalign (a, size);
    }
    int posix_memalign (void** out, std::size_t a, std::size_t size)
    {
        noteAllocation();
        *out = __libc_memalign (a, size);
        return *out != nullptr ? 0 : 12;   // ENOMEM
    }
    void free (void* p)
    {
        __libc_free (p);
    }
}

void* operator new (std::size_t size)
{
    return newOrThrow (size);
}
void* operator new[] (std::size_t size)
{
    return newOrThrow (size);
}
void* operator new (std::size_t size, std::align_val_t a)
{
    return newOrThrow (size, (std::size_t) a);
}
void* operator new[] (std::size_t size, std::align_val_t a)
{
    return newOrThrow (size, (std::size_t) a);
}
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return __libc_malloc (size == 0 ? 1 : size);
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return __libc_malloc (size == 0 ? 1 : size);
}

void operator delete (void* p) noexcept
{
    __libc_free (p);
}
void operator delete[] (void* p) noexcept
{
    __libc_free (p);
}
void operator delete (void* p, std::size_t) noexcept
{
    __libc_free (p);
}
void operator delete[] (void* p, std::size_t) noexcept
{
    __libc_free (p);
}
void operator delete (void* p, std::align_val_t) noexcept
{
    __libc_free (p);
}
void operator delete[] (void* p, std::align_val_t) noexcept
{
    __libc_free (p);
}
void operator delete (void* p, std::size_t, std::align_val_t) noexcept
{
    __libc_free (p);
}
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept
{
    __libc_free (p);
}

# if defined(__clang__)
#  pragma clang diagnostic pop
# endif

#endif
