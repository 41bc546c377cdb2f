#include "support/ProcessorFixture.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

using namespace vlm;

namespace
{
    float largestStep (const std::vector<float>& signal, size_t from = 1)
    {
        float largest = 0.0f;
        for (size_t i = std::max<size_t> (from, 1); i < signal.size(); ++i)
            largest = std::max (largest, std::abs (signal[i] - signal[i - 1]));
        return largest;
    }
}

TEST (SignalPath, AutomationGlidesWithoutClicks)
{
    // A low tone keeps every honest sample-to-sample step small; a click would stand out.
    const auto in = testsignals::sine (110.0, 48000.0, 48000 * 6, 0.25f);
    constexpr int block = 480;

    ProcessorFixture still (48000.0, block);
    for (int b = 0; b < 4; ++b)
        still.set (ParamIDs::band (b, "dryWet"), 1.0f);
    const auto reference = still.run (in, block);

    ProcessorFixture automated (48000.0, block);
    juce::Random random (11);
    const char* jumping[] { "size", "preDelayMs", "width", "dryWet", "enabled", "solo", "damping" };

    const auto out = automated.run (in, block,
                                    [&] (int start)
                                    {
        const auto blockIndex = start / block;

        // Decay is swept the way a host's automation curve moves it, a little every block;
        // the rest jump somewhere new every half second and rely on their own glides.
        for (int b = 0; b < 4; ++b)
        {
            const auto phase = (double) blockIndex / 200.0 + b * 0.25;
            automated.processor.apvts.getParameter (ParamIDs::band (b, "decay"))
                ->setValueNotifyingHost ((float) (0.5 + 0.5 * std::sin (juce::MathConstants<double>::twoPi * phase)));
        }

        if (blockIndex == 0 || blockIndex % 50 != 0)
            return;

        for (int b = 0; b < 4; ++b)
            for (auto* suffix : jumping)
            {
                auto value = random.nextFloat();
                if (juce::String (suffix) == "solo")
                    value = random.nextInt (4) == 0 ? 1.0f : 0.0f;
                if (juce::String (suffix) == "enabled")
                    value = random.nextInt (3) == 0 ? 0.0f : 1.0f;
                automated.processor.apvts.getParameter (ParamIDs::band (b, suffix))->setValueNotifyingHost (value);
            }
    });

    const auto calm = std::max (largestStep (reference[0]), largestStep (reference[1]));
    const auto moved = std::max (largestStep (out[0]), largestStep (out[1]));
    EXPECT_LT (moved, 2.0f * calm) << "still " << calm << ", automated " << moved;

    for (const auto& channel : out)
        for (auto y : channel)
            ASSERT_TRUE (std::isfinite (y));
}

TEST (SignalPath, PlaybackStartsAtTheSettingsWithoutAGlide)
{
    // A host restoring a session prepares with the session's settings already in place: what
    // follows prepareToPlay must be what the same settings give once every fade is long over.
    // Dry-only, so the comparison is exact (a second of silence moves the engines' modulation on).
    using Settings = std::vector<std::pair<juce::String, float>>;
    const std::vector<Settings> cases {
        { { "band2.solo", 1.0f } },
        { { "band0.solo", 1.0f }, { "band3.solo", 1.0f }, { "crossoverFreq2", 900.0f } },
    };
    const auto input = testsignals::noise (4800);

    for (const auto& settings : cases)
    {
        ProcessorFixture fresh, settled;
        for (auto* f : { &fresh, &settled })
        {
            for (const auto& [id, value] : settings)
                f->set (id, value);
            f->dryOnly();
        }

        settled.run (std::vector<float> (48000, 0.0f));
        EXPECT_EQ (fresh.run (input), settled.run (input)) << settings.front().first;
    }
}
