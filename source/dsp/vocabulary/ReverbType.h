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
        static_assert (count == (int) ReverbType::Gated + 1, "count is one more than the last type");

        inline constexpr const char* names[count] {
            "Room", "Hall", "Plate", "Chamber", "Spring", "Ambience", "Shimmer", "Reverse", "Gated"
        };
        static_assert (names[count - 1] != nullptr, "every type has a name");
    }
}
