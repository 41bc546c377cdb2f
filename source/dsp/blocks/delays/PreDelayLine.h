#pragma once

#include "dsp/blocks/delays/DelayInterpolation.h"
#include "dsp/blocks/delays/DelayRun.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vlm
{
    /** A band's pre-delay: one line per channel, read with linear interpolation between the two
        stored neighbours. It gives what juce::dsp::DelayLine<float, Linear> gives when each sample
        is pushed and then popped (a delay of 0 returns the sample just pushed; delays are limited to
        [0, maximum]), but moves a block at a time: the lines are DelayRuns, so a block is one
        straight write and, while the delay rests, one straight interpolating read. */
    class PreDelayLine
    {
    public:
        PreDelayLine() { place.setSize (2, 4096); }

        void prepare (int newMaximumDelay, int numChannels)
        {
            maximumDelay = std::max (0, newMaximumDelay);
            const auto history = maximumDelay + 2;
            place.setSize (history, std::max (history, 4096));
            lines.assign ((size_t) std::max (1, numChannels), std::vector<float> ((size_t) place.getStorageSize(), 0.0f));
        }

        void reset()
        {
            for (auto& line : lines)
                std::fill (line.begin(), line.end(), 0.0f);

            place.reset();
        }

        /** n samples of every channel through the line, in place; the delay is either one value for
            the whole block (delays == nullptr) or one per sample. */
        void process (juce::dsp::AudioBlock<float>& block, float delay, const float* delays) noexcept
        {
            const auto channels = std::min (block.getNumChannels(), lines.size());
            const auto total = (int) block.getNumSamples();

            for (int start = 0; start < total;)
            {
                const auto n = std::min (total - start, place.getRoom());
                const auto at = place.startBlock (n,
                                                  [this] (int from, int count)
                                                  {
                    for (auto& line : lines)
                        DelayRun::moveBack (line.data(), from, count);
                });

                for (size_t c = 0; c < channels; ++c)
                {
                    auto* data = block.getChannelPointer (c) + start;
                    auto* line = lines[c].data() + at;
                    std::copy (data, data + n, line);

                    if (delays == nullptr)
                        readResting (line, limited (delay), data, n);
                    else
                        for (int i = 0; i < n; ++i)
                            data[i] = read (line + i, limited (delays[start + i]));
                }

                start += n;
            }
        }

    private:
        using Linear = delayInterpolation::Linear;

        float limited (float delay) const noexcept { return juce::jlimit (0.0f, (float) maximumDelay, delay); }

        /** The value `delay` samples before the one at `now`. */
        static float read (const float* now, float delay) noexcept
        {
            int whole;
            float fraction;
            Linear::locate (delay, whole, fraction);
            return Linear::between (now[-whole], now[-whole - 1], fraction);
        }

        static void readResting (const float* now, float delay, float* out, int n) noexcept
        {
            int whole;
            float fraction;
            Linear::locate (delay, whole, fraction);
            const auto* newer = now - whole;
            const auto* older = newer - 1;

            for (int i = 0; i < n; ++i)
                out[i] = Linear::between (newer[i], older[i], fraction);
        }

        std::vector<std::vector<float>> lines;
        DelayRun place;
        int maximumDelay = 0;
    };
}
