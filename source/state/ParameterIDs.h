#pragma once

namespace vlm
{
    /** The parameters' IDs, which hosts store with sessions and presets keep: they never change. */
    namespace ParamIDs
    {
        inline constexpr const char* crossoverFreq1 = "crossoverFreq1";
        inline constexpr const char* crossoverFreq2 = "crossoverFreq2";
        inline constexpr const char* crossoverFreq3 = "crossoverFreq3";
        inline constexpr const char* masterInputGainDb = "masterInputGainDb";
        inline constexpr const char* masterOutputGainDb = "masterOutputGainDb";

        // The suffixes of a band's parameters: band(2, decay) is "band2.decay".
        inline constexpr const char* enabled = "enabled";
        inline constexpr const char* solo = "solo";
        inline constexpr const char* reverbType = "reverbType";
        inline constexpr const char* preDelayMs = "preDelayMs";
        inline constexpr const char* size = "size";
        inline constexpr const char* decay = "decay";
        inline constexpr const char* damping = "damping";
        inline constexpr const char* width = "width";
        inline constexpr const char* dryWet = "dryWet";
    }
}
