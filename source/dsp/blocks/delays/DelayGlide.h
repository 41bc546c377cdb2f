#pragma once

#include "dsp/blocks/lanes/LineLanes.h"

namespace vlm
{
    /** A modulated line's delay follows a new Size target at most this many samples per sample: a
        slow slide in pitch instead of a jump or a click. */
    inline constexpr float maxDelayGlidePerSample = 0.08f;

    /** Delays gliding towards their targets, for one delay (float) or eight lines side by side
        (lanes::Floats), in an array of Count. After a reset they start at their targets instead of
        gliding there from nothing. */
    template <typename Value, std::size_t Count>
    struct DelayGlides
    {
        using Values = std::array<Value, Count>;

        /** The next sample starts the delays at their targets. */
        void restart() noexcept { started = false; }

        void startIfRestarted() noexcept
        {
            if (! started)
            {
                current = target;
                started = true;
            }
        }

        /** One sample's step of every delay towards its target. */
        void move() noexcept
        {
            for (std::size_t k = 0; k < Count; ++k)
                current[k] = stepped (current[k], target[k]);
        }

        /** A delay one sample's step further towards its target. */
        static Value stepped (Value delay, Value towards) noexcept
        {
            return delay + lanes::max (Value {} - maxDelayGlidePerSample, lanes::min (Value {} + maxDelayGlidePerSample, towards - delay));
        }

        Values target {}, current {};

    private:
        bool started = false;
    };
}
