#pragma once

#include "dsp/reverb/DelayInterpolation.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <vector>

namespace vlm
{
    /** One channel of delay for the stages that push and read a sample at a time: all-passes, loops,
        pitch shifters, look-ahead and the plate's tank delays. It reads through an interpolation
        policy (see DelayInterpolation.h).

        Two ways to read. popSample reads at a position that moves one sample per pop, as the
        framework's delay line does: with Linear or Lagrange3 it gives that line's results bit for bit,
        with its ring, positions and edge behaviour, and keeps its calls. read reads at a delay behind
        the next write, for taps that look into the line several times a sample.

        The ring is the framework's: maximum delay + 1 samples, written towards lower indices. */
    template <typename Interpolation>
    class DelayLine
    {
    public:
        void setMaximumDelayInSamples (int maximumDelay)
        {
            totalSize = std::max (4, maximumDelay + 1);
            buffer.assign ((size_t) totalSize, 0.0f);
            reset();
        }

        int getMaximumDelayInSamples() const noexcept { return totalSize - 1; }

        /** One channel is all there is; the rate and block size it is prepared with change nothing. */
        void prepare (const juce::dsp::ProcessSpec&) { reset(); }

        void reset()
        {
            std::fill (buffer.begin(), buffer.end(), 0.0f);
            writePos = readPos = 0;
        }

        void setDelay (float newDelay) noexcept
        {
            delay = juce::jlimit (0.0f, (float) getMaximumDelayInSamples(), newDelay);
            Interpolation::locate (delay, delayInt, delayFrac);
        }

        float getDelay() const noexcept { return delay; }

        void pushSample (int /*channel*/, float sample) noexcept
        {
            buffer[(size_t) writePos] = sample;
            writePos = writePos == 0 ? totalSize - 1 : writePos - 1;
        }

        /** The sample `delay` places behind the read position (a negative delay keeps the last one). */
        float popSample (int /*channel*/, float newDelay = -1.0f, bool updateReadPointer = true) noexcept
        {
            if (newDelay >= 0.0f)
                setDelay (newDelay);

            const auto result = readFrom (readPos, delayInt, delayFrac);

            if (updateReadPointer)
                readPos = readPos == 0 ? totalSize - 1 : readPos - 1;

            return result;
        }

        /** The value written `delayInSamples` before the next write; the caller keeps the delay
            within what the line holds (for Catmull-Rom, 1 <= delay <= maximum - 2). */
        float read (float delayInSamples) const noexcept
        {
            int newest;
            float fraction;
            Interpolation::locate (delayInSamples, newest, fraction);
            return readFrom (writePos, newest, fraction);
        }

    private:
        /** The policy's points from `newest` places behind `position` on, older and older. */
        float readFrom (int position, int newest, float fraction) const noexcept
        {
            auto index = position + newest;

            if (index < 0)
                index += totalSize;

            float v[Interpolation::points];

            if (index + Interpolation::points <= totalSize)
            {
                std::copy_n (buffer.data() + index, Interpolation::points, v);
            }
            else
            {
                for (int k = 0; k < Interpolation::points; ++k)
                {
                    if (index >= totalSize)
                        index -= totalSize;

                    v[k] = buffer[(size_t) index++];
                }
            }

            return Interpolation::interpolate (v, fraction);
        }

        std::vector<float> buffer = std::vector<float> (4, 0.0f);
        int totalSize = 4, writePos = 0, readPos = 0, delayInt = 0;
        float delay = 0.0f, delayFrac = 0.0f;
    };

    using LinearDelayLine = DelayLine<delayInterpolation::Linear>;
    using LagrangeDelayLine = DelayLine<delayInterpolation::Lagrange3>;
    using CubicDelayLine = DelayLine<delayInterpolation::CatmullRom>;
}
