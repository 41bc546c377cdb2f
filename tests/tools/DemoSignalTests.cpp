#include "DemoSignal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
    double mean (const juce::AudioBuffer<float>& audio, int channel, int start, int length)
    {
        double sum = 0.0;
        for (int i = start; i < start + length; ++i)
            sum += audio.getSample (channel, i);
        return sum / length;
    }
}

// An offset in the dry phrase shows as a bar at the bottom of the spectrum display and rides
// through every render. Each second is checked on its own, as an offset that cancels over the
// whole phrase still shows while it lasts.
TEST (DemoSignal, CarriesNoOffsetOverThePhraseOrAnySecond)
{
    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        const auto phrase = DemoSignal::generate (rate);
        const auto length = phrase.getNumSamples();
        const auto second = (int) rate;

        ASSERT_EQ (phrase.getNumChannels(), 2);
        ASSERT_GT (length, 4 * second);
        EXPECT_NEAR (phrase.getMagnitude (0, length), 0.7f, 1.0e-6f) << rate << " Hz";

        for (int channel = 0; channel < 2; ++channel)
        {
            EXPECT_LT (std::abs (mean (phrase, channel, 0, length)), 1.0e-4) << rate << " Hz, channel " << channel;

            for (int start = 0; start < length; start += second)
                EXPECT_LT (std::abs (mean (phrase, channel, start, std::min (second, length - start))), 1.0e-4)
                    << rate << " Hz, channel " << channel << ", second from " << start / rate << " s";
        }
    }
}
