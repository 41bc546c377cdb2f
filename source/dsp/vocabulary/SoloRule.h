#pragma once

#include <array>
#include <cstddef>

namespace vlm
{
    /** The solo rule: while any band is soloed only the soloed bands are heard; with none soloed,
        all are. */
    template <std::size_t NumBands>
    std::array<bool, NumBands> audibleBands (const std::array<bool, NumBands>& soloed) noexcept
    {
        for (auto s : soloed)
            if (s)
                return soloed;

        std::array<bool, NumBands> all;
        all.fill (true);
        return all;
    }
}
