#pragma once

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <vector>

/** One channel of fractional delay read with linear interpolation, for the all-passes and loops
    that push and pop a sample at a time. It keeps the framework's linear delay line's calls and
    gives its results bit for bit (the same ring, positions and interpolation), inline and without
    the per-channel bookkeeping of a multichannel line. */
class LinearDelayLine
{
public:
    void setMaximumDelayInSamples (int maximumDelay)
    {
        totalSize = std::max (4, maximumDelay + 1);
        buffer.assign ((size_t) totalSize, 0.0f);
        reset();
    }

    int getMaximumDelayInSamples() const noexcept { return totalSize - 1; }

    /** One channel is all there is; the spec's rate and block size change nothing. */
    void prepare (const juce::dsp::ProcessSpec&) { reset(); }

    void reset()
    {
        std::fill (buffer.begin(), buffer.end(), 0.0f);
        writePos = readPos = 0;
    }

    void setDelay (float newDelay) noexcept
    {
        delay = juce::jlimit (0.0f, (float) getMaximumDelayInSamples(), newDelay);
        delayInt = (int) std::floor (delay);
        delayFrac = delay - (float) delayInt;
    }

    float getDelay() const noexcept { return delay; }

    void pushSample (int /*channel*/, float sample) noexcept
    {
        buffer[(size_t) writePos] = sample;
        writePos = writePos == 0 ? totalSize - 1 : writePos - 1;
    }

    /** The sample `delay` places behind the read position (a negative delay keeps the last one). */
    float popSample (int /*channel*/, float newDelay = -1.0f) noexcept
    {
        if (newDelay >= 0.0f)
            setDelay (newDelay);

        auto index1 = readPos + delayInt;
        auto index2 = index1 + 1;

        if (index2 >= totalSize)
        {
            index1 %= totalSize;
            index2 %= totalSize;
        }

        const auto value1 = buffer[(size_t) index1];
        const auto value2 = buffer[(size_t) index2];
        readPos = readPos == 0 ? totalSize - 1 : readPos - 1;

        return value1 + delayFrac * (value2 - value1);
    }

private:
    std::vector<float> buffer = std::vector<float> (4, 0.0f);
    int totalSize = 4, writePos = 0, readPos = 0, delayInt = 0;
    float delay = 0.0f, delayFrac = 0.0f;
};
