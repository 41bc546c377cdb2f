#pragma once

namespace vlm
{
    /** Writes a smoother's next n values to dest: the per-sample ramp a gain or delay loop then
        reads, so the loop itself stays free of the smoother's bookkeeping. */
    template <typename Smoother>
    void fillRamp (Smoother& smoother, float* dest, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
            dest[i] = smoother.getNextValue();
    }
}
