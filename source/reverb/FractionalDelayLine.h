#pragma once

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

/** One channel of fractional delay, read with linear or third-order Lagrange interpolation, for
    the all-passes, loops and pitch shifters that push and pop a sample at a time. It keeps the
    framework's delay line's calls and gives its results bit for bit (the same ring, positions and
    interpolation), inline and without the per-channel bookkeeping of a multichannel line. */
template <typename Interpolation>
class FractionalDelayLine
{
    static constexpr bool lagrange = std::is_same_v<Interpolation, juce::dsp::DelayLineInterpolationTypes::Lagrange3rd>;
    static_assert (lagrange || std::is_same_v<Interpolation, juce::dsp::DelayLineInterpolationTypes::Linear>);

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
        delayInt = (int) std::floor (delay);
        delayFrac = delay - (float) delayInt;

        // The Lagrange read is centred: it starts one sample nearer when it can.
        if (lagrange && delayInt >= 1)
        {
            delayFrac++;
            delayInt--;
        }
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

        const auto result = interpolate();

        if (updateReadPointer)
            readPos = readPos == 0 ? totalSize - 1 : readPos - 1;

        return result;
    }

private:
    float interpolate() const noexcept
    {
        if constexpr (lagrange)
        {
            auto index1 = readPos + delayInt;
            auto index2 = index1 + 1;
            auto index3 = index2 + 1;
            auto index4 = index3 + 1;

            if (index4 >= totalSize)
            {
                index1 %= totalSize;
                index2 %= totalSize;
                index3 %= totalSize;
                index4 %= totalSize;
            }

            const auto value1 = buffer[(size_t) index1];
            const auto value2 = buffer[(size_t) index2];
            const auto value3 = buffer[(size_t) index3];
            const auto value4 = buffer[(size_t) index4];

            const auto d1 = delayFrac - 1.f;
            const auto d2 = delayFrac - 2.f;
            const auto d3 = delayFrac - 3.f;

            const auto c1 = -d1 * d2 * d3 / 6.f;
            const auto c2 = d2 * d3 * 0.5f;
            const auto c3 = -d1 * d3 * 0.5f;
            const auto c4 = d1 * d2 / 6.f;

            return value1 * c1 + delayFrac * (value2 * c2 + value3 * c3 + value4 * c4);
        }
        else
        {
            auto index1 = readPos + delayInt;
            auto index2 = index1 + 1;

            if (index2 >= totalSize)
            {
                index1 %= totalSize;
                index2 %= totalSize;
            }

            const auto value1 = buffer[(size_t) index1];
            const auto value2 = buffer[(size_t) index2];
            return value1 + delayFrac * (value2 - value1);
        }
    }

    std::vector<float> buffer = std::vector<float> (4, 0.0f);
    int totalSize = 4, writePos = 0, readPos = 0, delayInt = 0;
    float delay = 0.0f, delayFrac = 0.0f;
};

using LinearDelayLine = FractionalDelayLine<juce::dsp::DelayLineInterpolationTypes::Linear>;
using LagrangeDelayLine = FractionalDelayLine<juce::dsp::DelayLineInterpolationTypes::Lagrange3rd>;
