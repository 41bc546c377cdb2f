#pragma once

#include "dsp/blocks/delays/DelayInterpolation.h"
#include "dsp/blocks/delays/MirroredRing.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <type_traits>
#include <vector>

namespace vlm
{
    /** One channel of delay for the stages that read and write a sample at a time: all-passes,
        the springs' loops, the pitch shifters and the look-ahead. A MirroredRing with storage of
        its own, read through an interpolation policy (see DelayInterpolation.h).

        Each step reads first, then pushes the step's sample: a delay of d gives the value pushed d
        steps before the current one, as the framework's delay line does when its read pointer
        moves with its write pointer, and delays are limited to [0, maximum] as there. A read
        takes only samples already pushed: the policy's newest point lies at least one step back
        (delays of one sample or more with Linear, two or more with Lagrange3, which reads one
        sample nearer). */
    template <typename Interpolation>
    class DelayLine
    {
    public:
        DelayLine()
        {
            setMaximumDelayInSamples (1);
            setDelay (1.0f);
        }

        // The ring points into the line's own storage: a copy would read another line's.
        DelayLine (const DelayLine&) = delete;
        DelayLine& operator= (const DelayLine&) = delete;
        DelayLine (DelayLine&&) noexcept = default;
        DelayLine& operator= (DelayLine&&) noexcept = default;

        /** Room for delays up to maximumDelay samples, cleared; allocates (prepare only). */
        void setMaximumDelayInSamples (int maximumDelay)
        {
            maximum = std::max (1, maximumDelay);
            const auto reach = maximum + Interpolation::points - 1;   // the oldest point a read at the maximum takes
            storage.assign ((size_t) MirroredRing::storageFor (reach), 0.0f);
            ring.place (storage.data(), reach);
        }

        int getMaximumDelayInSamples() const noexcept { return maximum; }

        void reset()
        {
            std::fill (storage.begin(), storage.end(), 0.0f);
            ring.restart();
        }

        /** The delay read() reads at from now on. */
        void setDelay (float newDelay) noexcept { locate (newDelay, newest, fraction); }

        /** The value at the set delay. */
        float read() const noexcept { return ring.read<Interpolation> (newest, fraction); }

        /** Eight reads for the steps `first` to `first + 7` from now, at a delay a step, taken
            before the pushes of the steps in between: each what read (delay) gives at its own step,
            as long as the delay's whole part is beyond the step. Linear lines only; forced inline
            for the loops compiled for AVX2 as well (VectorClones.h). */
        forcedinline lanes::Floats readAhead (lanes::Floats delays, int first) const noexcept
        {
            static_assert (std::is_same_v<Interpolation, delayInterpolation::Linear>, "eight reads at once are Linear");
            const auto longest = lanes::Floats {} + (float) maximum;
            const auto limited = lanes::limit (lanes::Floats {}, longest, delays);
            const auto places = ring.locateLinear (limited, first);
            return ring.readLinear (places, MirroredRing::inARow (places));
        }

        /** The value at another delay (a second head), leaving the set one alone. */
        float read (float delay) const noexcept
        {
            int whole;
            float part;
            locate (delay, whole, part);
            return ring.read<Interpolation> (whole, part);
        }

        /** The samples a read whose newest point is `newestPoint` steps back weighs (as the policy's
            locate splits a delay within [0, maximum]), side by side, oldest first: for reads worked
            several at once. */
        const float* pointsAt (int newestPoint) const noexcept { return ring.pointsOf<Interpolation::points> (newestPoint); }

        /** The step's sample, after its reads. */
        void push (float sample) noexcept { ring.push (sample); }

        //==============================================================================
        // A run of steps whose reads all come before the run's pushes: each read then gives what
        // it gives read at its own step, as long as it reaches back past the run.

        /** The steps in a row whose reads at the set delay reach back past the run. */
        int getClearRun() const noexcept { return std::max (1, newest); }

        /** The reads at the set delay of the next m steps (m <= getClearRun()). */
        void readRun (float* out, int m) const noexcept { ring.readRun<Interpolation> (newest, fraction, out, m); }

        /** The value at `delay` for the step `ahead` steps on, taken before the pushes of the steps
            in between (ahead < the whole part of the delay). */
        float readAhead (float delay, int ahead) const noexcept
        {
            int whole;
            float part;
            locate (delay, whole, part);
            return ring.read<Interpolation> (whole - ahead, part);
        }

        /** The run's samples, after its reads (m at most the line's reach). */
        void push (const float* samples, int m) noexcept { ring.write (samples, m); }

    private:
        void locate (float delay, int& whole, float& part) const noexcept
        {
            Interpolation::locate (juce::jlimit (0.0f, (float) maximum, delay), whole, part);
        }

        std::vector<float> storage;
        MirroredRing ring;
        int maximum = 1, newest = 1;
        float fraction = 0.0f;
    };

    using LinearDelayLine = DelayLine<delayInterpolation::Linear>;
    using LagrangeDelayLine = DelayLine<delayInterpolation::Lagrange3>;
}
