#pragma once

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <vector>

/** A band's pre-delay: one line per channel, read with linear interpolation between the two
    stored neighbours. It gives what juce::dsp::DelayLine<float, Linear> gives when each sample
    is pushed and then popped (a delay of 0 returns the sample just pushed; delays are limited to
    [0, maximum]), but moves a block at a time: each line keeps its history followed by room
    for new samples, so a block is one straight write and, while the delay rests, one straight
    interpolating read. */
class PreDelayLine
{
public:
    void prepare (int newMaximumDelay, int numChannels)
    {
        maximumDelay = std::max (0, newMaximumDelay);
        history = maximumDelay + 2;
        room = std::max (history, 4096);
        lines.assign ((size_t) std::max (1, numChannels), std::vector<float> ((size_t) (history + room), 0.0f));
        position = history;
    }

    void reset()
    {
        for (auto& line : lines)
            std::fill (line.begin(), line.end(), 0.0f);

        position = history;
    }

    /** n samples of every channel through the line, in place; the delay is either one value for
        the whole block (delays == nullptr) or one per sample. */
    void process (juce::dsp::AudioBlock<float>& block, float delay, const float* delays) noexcept
    {
        const auto channels = std::min (block.getNumChannels(), lines.size());
        const auto total = (int) block.getNumSamples();

        for (int start = 0; start < total;)
        {
            const auto n = std::min (total - start, room);

            if (position + n > history + room)
            {
                for (auto& line : lines)
                    std::copy (line.begin() + (position - history), line.begin() + position, line.begin());

                position = history;
            }

            for (size_t c = 0; c < channels; ++c)
            {
                auto* data = block.getChannelPointer (c) + start;
                auto* line = lines[c].data() + position;
                std::copy (data, data + n, line);

                if (delays == nullptr)
                    readResting (line, limited (delay), data, n);
                else
                    for (int i = 0; i < n; ++i)
                        data[i] = read (line + i, limited (delays[start + i]));
            }

            position += n;
            start += n;
        }
    }

private:
    float limited (float delay) const noexcept { return juce::jlimit (0.0f, (float) maximumDelay, delay); }

    /** The value `delay` samples before the one at `now`. */
    static float read (const float* now, float delay) noexcept
    {
        const auto whole = (int) std::floor (delay);
        const auto fraction = delay - (float) whole;
        const auto newer = now[-whole];
        return newer + fraction * (now[-whole - 1] - newer);
    }

    static void readResting (const float* now, float delay, float* out, int n) noexcept
    {
        const auto whole = (int) std::floor (delay);
        const auto fraction = delay - (float) whole;
        const auto* newer = now - whole;
        const auto* older = newer - 1;

        for (int i = 0; i < n; ++i)
            out[i] = newer[i] + fraction * (older[i] - newer[i]);
    }

    std::vector<std::vector<float>> lines;
    int maximumDelay = 0, history = 2, room = 4096, position = 2;
};
