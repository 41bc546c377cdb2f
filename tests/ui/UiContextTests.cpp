/*
 * Tests the UI context's value formatting and parsing, the logarithmic frequency axis, live reads
 * from the parameter tree, the rule deciding which bands are audible, and crossover edits that
 * keep handles apart. Fixture tests write parameters in real units through set(), which converts
 * to the normalised range before notifying the host, and then read them back through the context.
 * The handle-spacing constants give the expected limits for crossover edits.
 */
#include "PluginProcessor.h"
#include "ui/VlmContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vlm;

using vlm::ui::ParamKind;

namespace
{
    struct UiContext : ::testing::Test
    {
        // Takes a value in the parameter's own units, such as 1500 ms or 8000 Hz, and the id must
        // exist because the pointer is used unchecked.
        void set (const juce::String& id, float value)
        {
            auto* p = processor.apvts.getParameter (id);
            p->setValueNotifyingHost (p->convertTo0to1 (value));
        }

        // Snapshot of the three crossovers through the context, compared row by row with the
        // expected array.
        std::array<float, 3> crossovers() const { return { context.crossover (0), context.crossover (1), context.crossover (2) }; }

        ReverbPluginAudioProcessor processor;
        vlm::ui::Context context { processor };
    };

    // Closest spacing of two crossover points: one handle width of the three-decade axis.
    const auto minRatio = std::pow (1000.0f, 84.0f / 1128.0f);
    // A handle centre may come no closer than half a handle to either end. minRatio is about
    // 1.673, so lowest is about 25.9 Hz and highest about 15.5 kHz.
    const auto lowest = 20.0f * std::sqrt (minRatio);
    const auto highest = 20000.0f / std::sqrt (minRatio);
}

// Decay switches to seconds only from a raw value of 1000, so 999.7 prints "1000 ms". Frequency
// switches on the rounded value, so 999.6 prints "1.00 kHz". Width maps normalised 0 to 1 onto
// -100% to +100% around 0.5.
TEST (UiContextText, FormatValue)
{
    const struct
    {
        ParamKind kind;
        float value;
        const char* text;
    } rows[] {
        { ParamKind::PreDelay, 20.0f, "20.0 ms" },
        { ParamKind::PreDelay, 0.0f, "0.0 ms" },
        { ParamKind::Decay, 675.0f, "675 ms" },
        { ParamKind::Decay, 999.7f, "1000 ms" },
        { ParamKind::Decay, 1000.0f, "1.00 s" },
        { ParamKind::Decay, 10000.0f, "10.00 s" },
        { ParamKind::Frequency, 999.4f, "999 Hz" },
        { ParamKind::Frequency, 999.6f, "1.00 kHz" },
        { ParamKind::Frequency, 12340.0f, "12.34 kHz" },
        { ParamKind::Width, 0.5f, "0%" },
        { ParamKind::Width, 0.0f, "-100%" },
        { ParamKind::Width, 0.25f, "-50%" },
        { ParamKind::Width, 0.3f, "-40%" },
        { ParamKind::Gain, -24.0f, "-24.0 dB" },
        { ParamKind::Size, 0.35f, "35%" },
        { ParamKind::Damping, 0.0f, "0%" },
        { ParamKind::Mix, 1.0f, "100%" },
    };

    for (const auto& row : rows)
        EXPECT_EQ (vlm::ui::formatValue (row.kind, row.value), juce::String (row.text))
            << "kind " << (int) row.kind << ", value " << row.value;
}

// Units are matched without regard to case or spaces, so "s" scales decay to ms and "k" scales
// frequency by 1000. Leading text is skipped, reading stops at a second sign ("1-2" gives 1), and
// text without a number gives 0. PreDelay "0.05 s" stays 0.05 with no seconds scaling, and width
// percent maps back to 0 to 1 (-50 gives 0.25).
TEST (UiContextText, ParseDisplayValue)
{
    const struct
    {
        ParamKind kind;
        const char* text;
        double value;
    } rows[] {
        { ParamKind::Decay, "1.5 s", 1500.0 },
        { ParamKind::Decay, "1.5s", 1500.0 },
        { ParamKind::Decay, "200 ms", 200.0 },
        { ParamKind::Decay, "200", 200.0 },
        { ParamKind::Decay, "  2 S ", 2000.0 },
        { ParamKind::Frequency, "2.5k", 2500.0 },
        { ParamKind::Frequency, "2.5 kHz", 2500.0 },
        { ParamKind::Frequency, "2500 Hz", 2500.0 },
        { ParamKind::Frequency, "Hz 300", 300.0 },
        { ParamKind::Width, "-50%", 0.25 },
        { ParamKind::Width, "+20", 0.6 },
        { ParamKind::Size, "45%", 0.45 },
        { ParamKind::Size, "abc", 0.0 },
        { ParamKind::Mix, ".", 0.0 },
        { ParamKind::PreDelay, "0.05 s", 0.05 },
        { ParamKind::Gain, "-3.5 dB", -3.5 },
        { ParamKind::Gain, "1-2", 1.0 },
        { ParamKind::Gain, "gain -.5", -0.5 },
    };

    for (const auto& row : rows)
        EXPECT_NEAR (vlm::ui::parseDisplayValue (row.kind, row.text), row.value, 1e-9)
            << "kind " << (int) row.kind << ", text \"" << row.text << "\"";
}

// 20 Hz to 20 kHz maps logarithmically onto x 36 to 1164, so 200 Hz lands at 36 + 1128 / 3 = 412,
// and frequencies outside the range clamp to the ends.
TEST (UiContextAxis, ThreeDecadesAcrossTheDisplay)
{
    const struct
    {
        float hz, x;
    } rows[] {
        { 10.0f, 36.0f },     { 20.0f, 36.0f },      { 200.0f, 412.0f },    { 1000.0f, 674.81f },
        { 5000.0f, 937.63f }, { 20000.0f, 1164.0f }, { 40000.0f, 1164.0f },
    };

    for (const auto& row : rows)
    {
        EXPECT_NEAR (vlm::ui::xForFrequency (row.hz), row.x, 0.01f) << row.hz << " Hz";
        // The round trip must return the clamped frequency within a relative 1e-5.
        EXPECT_NEAR (vlm::ui::frequencyForX (vlm::ui::xForFrequency (row.hz)), juce::jlimit (20.0f, 20000.0f, row.hz), row.hz * 1e-5f);
    }

    EXPECT_FLOAT_EQ (vlm::ui::frequencyForX (0.0f), 20.0f);
    EXPECT_FLOAT_EQ (vlm::ui::frequencyForX (1200.0f), 20000.0f);
}

TEST_F (UiContext, ReadsTheParameterTreeLive)
{
    set (ParamIDs::band (2, "decay"), 1500.0f);
    set (ParamIDs::band (1, "reverbType"), 6.0f);
    set (ParamIDs::crossoverFreq3, 8000.0f);

    EXPECT_NEAR (context.bandValue (2, "decay"), 1500.0f, 0.1f);
    // Band 0's dry/wet reads its default of 0.35 and crossover 0 its default of 200 Hz, since
    // neither was set.
    EXPECT_NEAR (context.bandValue (0, "dryWet"), 0.35f, 1e-6f);
    EXPECT_EQ (context.typeOf (1), 6);
    EXPECT_NEAR (context.crossover (0), 200.0f, 0.01f);
    // Index 5 reads the third crossover, which was just set to 8000.
    EXPECT_NEAR (context.crossover (5), 8000.0f, 0.1f);

    // Parameters the tree does not hold read as nothing.
    EXPECT_EQ (context.bandValue (4, "size"), 0.0f);
    EXPECT_EQ (context.bandValue (0, "nonsense"), 0.0f);
    EXPECT_EQ (context.typeOf (4), 0);
    EXPECT_FALSE (context.bandEnabled (4));
    EXPECT_FALSE (context.audible (4));
}

TEST_F (UiContext, AudibleFollowsReverbSwitchAndSolo)
{
    const struct
    {
        std::array<bool, 4> enabled, solo, audible;
    } rows[] {
        { { 1, 1, 1, 1 }, { 0, 0, 0, 0 }, { 1, 1, 1, 1 } },
        { { 1, 0, 1, 1 }, { 0, 0, 0, 0 }, { 1, 0, 1, 1 } },
        { { 1, 1, 1, 1 }, { 0, 0, 1, 0 }, { 0, 0, 1, 0 } },
        { { 1, 1, 0, 1 }, { 1, 0, 1, 0 }, { 1, 0, 0, 0 } },   // a disabled band's solo still mutes the others
    };

    for (size_t r = 0; r < std::size (rows); ++r)
    {
        for (int b = 0; b < 4; ++b)
        {
            // Each row rewrites every band's switches, so rows do not depend on one another.
            set (ParamIDs::band (b, "enabled"), rows[r].enabled[(size_t) b] ? 1.0f : 0.0f);
            set (ParamIDs::band (b, "solo"), rows[r].solo[(size_t) b] ? 1.0f : 0.0f);
        }

        for (int b = 0; b < 4; ++b)
            EXPECT_EQ (context.audible (b), rows[r].audible[(size_t) b]) << "row " << r << ", band " << b;
    }
}

TEST_F (UiContext, CrossoverEditsKeepHandlesApart)
{
    const std::array<float, 3> defaults { 200.0f, 1000.0f, 5000.0f };
    const auto nan = std::numeric_limits<float>::quiet_NaN();

    // Either a drag position (hz) or typed text moves crossover `index`.
    const struct
    {
        std::array<float, 3> start;
        int index;
        float hz;
        const char* typed;
        std::array<float, 3> expected;
    } rows[] {
        { defaults, 0, 10.0f, nullptr, { lowest, 1000.0f, 5000.0f } },
        { defaults, 0, 900.0f, nullptr, { 1000.0f / minRatio, 1000.0f, 5000.0f } },
        { defaults, 2, 20000.0f, nullptr, { 200.0f, 1000.0f, highest } },
        { defaults, 1, 2000.0f, nullptr, { 200.0f, 2000.0f, 5000.0f } },
        // Neighbours already closer than two handles: the bounds swap rather than snapping away.
        { { 900.0f, 950.0f, 1100.0f }, 1, 1000.0f, nullptr, { 900.0f, 1000.0f, 1100.0f } },
        { defaults, 3, 8000.0f, nullptr, defaults },
        { defaults, 1, nan, nullptr, defaults },
        { defaults, 2, 0.0f, "30 kHz", { 200.0f, 1000.0f, highest } },
        { defaults, 1, 0.0f, "2.5k", { 200.0f, 2500.0f, 5000.0f } },
        { defaults, 0, 0.0f, "abc", { lowest, 1000.0f, 5000.0f } },
    };

    for (size_t r = 0; r < std::size (rows); ++r)
    {
        const auto& row = rows[r];
        set (ParamIDs::crossoverFreq1, row.start[0]);
        set (ParamIDs::crossoverFreq2, row.start[1]);
        set (ParamIDs::crossoverFreq3, row.start[2]);

        // editCrossover returns a callable that takes typed text, and unparseable text reads as 0,
        // which clamps to lowest.
        if (row.typed != nullptr)
            vlm::ui::editCrossover (context, row.index) (row.typed);
        else
            context.setCrossover (row.index, row.hz);

        const auto result = crossovers();

        for (size_t k = 0; k < 3; ++k)
            EXPECT_NEAR (result[k], row.expected[k], row.expected[k] * 1e-4f) << "row " << r << ", crossover " << k;
    }
}

TEST_F (UiContext, CrossoverEditsNotifyTheHostWithoutAGesture)
{
    struct Counter : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestures; }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++gestures; }
        int changes = 0, gestures = 0;
    } host;

    // The listener is attached only around the two edits, so the fixture's construction adds no
    // counts.
    processor.addListener (&host);
    context.setCrossover (1, 2000.0f);
    vlm::ui::editCrossover (context, 2) ("8k");
    processor.removeListener (&host);

    // Two edits give two host changes and no gesture begin or end calls.
    EXPECT_EQ (host.changes, 2);
    EXPECT_EQ (host.gestures, 0);
}
