/*
 * Counts heap allocations made while a ScopedAllocationCounter lives. It replaces the global new
 * and delete operators and the C allocation functions with versions that note each allocation and
 * forward to the platform's underlying allocator. Construction zeroes the count and starts
 * counting for the constructing thread, destruction stops counting, and count() reads the total.
 * Frees are forwarded uncounted. In sanitized builds the class compiles to stubs that count
 * nothing.
 */
#include "support/AllocationCounter.h"

#include <new>

#if defined(_WIN32)
 #include <atomic>
 #include <malloc.h>   // _aligned_malloc
 #include <windows.h>
#endif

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
// that JUCE's HeapBlock (and so AudioBuffer) uses. On Linux this file replaces the C library's
// functions and forwards to glibc's own allocator; on Windows the linker routes every call to
// them into the __wrap_ functions here (--wrap, tests/CMakeLists.txt), which forward to the
// C runtime's.
# if defined(_WIN32)
extern "C"
{
    // The linker's --wrap supplies these as the C runtime's own functions, so calling them does
    // not re-enter the wrappers.
    void* __real_malloc (std::size_t);
    void* __real_calloc (std::size_t, std::size_t);
    void* __real_realloc (void*, std::size_t);
    void __real_free (void*);
}

namespace
{
    void* heapAllocate (std::size_t size) noexcept { return __real_malloc (size); }
    // _aligned_malloc takes size before alignment. Its blocks must be released with _aligned_free,
    // hence a separate heapFreeAligned.
    void* heapAllocateAligned (std::size_t alignment, std::size_t size) noexcept { return _aligned_malloc (size, alignment); }
    void heapFree (void* p) noexcept { __real_free (p); }
    void heapFreeAligned (void* p) noexcept { _aligned_free (p); }
}
# else
extern "C"
{
    // glibc's internal entry points, called directly so the replacement malloc and friends below
    // do not call themselves.
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
    void __libc_free (void*);
}

namespace
{
    void* heapAllocate (std::size_t size) noexcept { return __libc_malloc (size); }
    void* heapAllocateAligned (std::size_t alignment, std::size_t size) noexcept { return __libc_memalign (alignment, size); }
    void heapFree (void* p) noexcept { __libc_free (p); }
    // Under glibc a memalign block is released by the ordinary free.
    void heapFreeAligned (void* p) noexcept { __libc_free (p); }
}
# endif

namespace
{
# if defined(_WIN32)
    // MinGW's thread_local allocates on a thread's first use of it, which would be from inside the
    // allocator here: the counter follows its thread by the system's id instead.
    std::atomic<unsigned long> countingThread { 0 };
    // One counter shared by all threads. Only the thread whose id matches countingThread adds to
    // it.
    std::atomic<std::size_t> allocations { 0 };

    void startCounting() noexcept
    {
        // The count is zeroed before the thread id is set, so counting starts from zero.
        allocations = 0;
        countingThread = GetCurrentThreadId();
    }
    void stopCounting() noexcept { countingThread = 0; }

    inline void noteAllocation() noexcept
    {
        if (countingThread.load (std::memory_order_relaxed) == GetCurrentThreadId())
            allocations.fetch_add (1, std::memory_order_relaxed);
    }
# else
    // Each thread has its own flag and count, so allocations on other threads never reach this
    // counter.
    thread_local bool counting = false;
    thread_local std::size_t allocations = 0;

    void startCounting() noexcept
    {
        allocations = 0;
        counting = true;
    }
    void stopCounting() noexcept { counting = false; }

    inline void noteAllocation() noexcept
    {
        if (counting)
            ++allocations;
    }
# endif

    // An alignment of 0 means the default alignment through heapAllocate.
    void* newOrThrow (std::size_t size, std::size_t alignment = 0)
    {
        noteAllocation();
        // new of zero bytes must still return a distinct non-null pointer, so one byte is
        // requested.
        const auto bytes = size == 0 ? 1 : size;
        auto* p = alignment != 0 ? heapAllocateAligned (alignment, bytes) : heapAllocate (bytes);

        // Throwing new reports failure with bad_alloc, never with null.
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
    startCounting();
}
ScopedAllocationCounter::~ScopedAllocationCounter()
{
    stopCounting();
}
std::size_t ScopedAllocationCounter::count() const
{
    // On Windows this reads the shared atomic; elsewhere it reads the calling thread's own count.
    return allocations;
}

// These replace the C library's allocation functions and the global operators; clang does not
// take the library's own declarations as their prototypes.
# if defined(__clang__)
#  pragma clang diagnostic push
#  pragma clang diagnostic ignored "-Wmissing-prototypes"
# endif

# if defined(_WIN32)
extern "C"
{
    void* __wrap_malloc (std::size_t size)
    {
        noteAllocation();
        return __real_malloc (size);
    }
    void* __wrap_calloc (std::size_t n, std::size_t size)
    {
        noteAllocation();
        return __real_calloc (n, size);
    }
    void* __wrap_realloc (void* p, std::size_t size)
    {
        noteAllocation();
        // realloc counts as an allocation whether it grows, shrinks or moves the block.
        return __real_realloc (p, size);
    }
    void __wrap_free (void* p)
    {
        // Frees are passed straight through. Only allocations are counted.
        __real_free (p);
    }
}
# else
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
        // Forwarded to memalign, which takes the same alignment-then-size order.
        return __libc_memalign (a, size);
    }
    int posix_memalign (void** out, std::size_t a, std::size_t size)
    {
        noteAllocation();
        *out = __libc_memalign (a, size);
        // posix_memalign reports failure through its return value instead of errno, and *out is
        // null in that case.
        return *out != nullptr ? 0 : 12;   // ENOMEM
    }
    void free (void* p)
    {
        __libc_free (p);
    }
}
# endif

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
    // The nothrow forms return null on failure instead of throwing.
    return heapAllocate (size == 0 ? 1 : size);
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return heapAllocate (size == 0 ? 1 : size);
}

void operator delete (void* p) noexcept
{
    // Plain delete pairs with heapAllocate, so it frees with heapFree.
    heapFree (p);
}
void operator delete[] (void* p) noexcept
{
    heapFree (p);
}
void operator delete (void* p, std::size_t) noexcept
{
    heapFree (p);
}
void operator delete[] (void* p, std::size_t) noexcept
{
    heapFree (p);
}
void operator delete (void* p, std::align_val_t) noexcept
{
    // Aligned deletes pair with heapAllocateAligned. On Windows an aligned block must not reach
    // the plain heapFree.
    heapFreeAligned (p);
}
void operator delete[] (void* p, std::align_val_t) noexcept
{
    heapFreeAligned (p);
}
void operator delete (void* p, std::size_t, std::align_val_t) noexcept
{
    heapFreeAligned (p);
}
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept
{
    heapFreeAligned (p);
}

# if defined(__clang__)
#  pragma clang diagnostic pop
# endif

#endif
