#pragma once

namespace vlm
{
    /** The nine algorithms. The value is what the bandN.reverbType parameters, stored states and
        presets keep, so the order must never change. */
    enum class ReverbType : int
    {
        Room = 0,
        Hall,
        Plate,
        Chamber,
        Spring,
        Ambience,
        Shimmer,
        Reverse,
        Gated
    };

    namespace ReverbTypeInfo
    {
        inline constexpr int count = 9;

        inline constexpr const char* names[count] {
            "Room", "Hall", "Plate", "Chamber", "Spring", "Ambience", "Shimmer", "Reverse", "Gated"
        };
    }
}
