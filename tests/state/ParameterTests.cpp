/*
 * Pins the processor's 41 parameters in host order: IDs, names, ranges, defaults, kinds, skews and
 * the text each value shows. expectedLayout builds a reference table of five global rows followed
 * by nine rows per band for four bands, and the first test walks it in step with getParameters(),
 * so the table order is the order the processor must keep. The text tests call the ValueText
 * formatters directly, then go through each parameter's getText to check that every parameter uses
 * the right one.
 */
#include "PluginProcessor.h"

#include <gtest/gtest.h>

using namespace vlm;

namespace
{
    // One expected parameter. kind defaults to Float, so float rows can leave it out of their
    // brace lists, and interval is compared only for Float rows.
    struct ExpectedParameter
    {
        juce::String id, name;
        float start, end, interval, defaultValue;
        enum Kind
        {
            Float,
            Bool,
            Choice
        } kind = Float;
    };

    std::vector<ExpectedParameter> expectedLayout()
    {
        // An interval of 0 marks a continuous range; these are the crossover rows, and the
        // per-band decay rows below also use 0. Both kinds are skewed ranges.
        std::vector<ExpectedParameter> rows {
            { "crossoverFreq1", "Crossover Low / Low-Mid", 20, 20000, 0, 200 },
            { "crossoverFreq2", "Crossover Low-Mid / High-Mid", 20, 20000, 0, 1000 },
            { "crossoverFreq3", "Crossover High-Mid / High", 20, 20000, 0, 5000 },
            { "masterInputGainDb", "Input Gain", -24, 24, 0.01f, 0 },
            { "masterOutputGainDb", "Output Gain", -24, 24, 0.01f, 0 },
        };

        const char* bands[] { "Low", "Low-Mid", "High-Mid", "High" };

        // 5 global rows plus 4 bands × 9 rows gives the 41 both counts below require. IDs take the
        // form "band<b>.<suffix>".
        for (int b = 0; b < 4; ++b)
        {
            const auto p = "band" + juce::String (b) + ".";
            const juce::String n = bands[b];
            rows.push_back ({ p + "enabled", n + " Reverb Enabled", 0, 1, 1, 1, ExpectedParameter::Bool });
            rows.push_back ({ p + "solo", n + " Solo", 0, 1, 1, 0, ExpectedParameter::Bool });
            // A range of 0 to 8 with step 1 gives nine choice indices; the text test reads index 2
            // as "Plate" and 8 as "Gated".
            rows.push_back ({ p + "reverbType", n + " Reverb Type", 0, 8, 1, 0, ExpectedParameter::Choice });
            rows.push_back ({ p + "preDelayMs", n + " Pre-Delay", 0, 250, 0.1f, 20 });
            rows.push_back ({ p + "size", n + " Size", 0, 1, 0.001f, 0.5f });
            rows.push_back ({ p + "decay", n + " Decay", 50, 10000, 0, 50 });
            rows.push_back ({ p + "damping", n + " Damping", 0, 1, 0.001f, 0.5f });
            rows.push_back ({ p + "width", n + " Width", 0, 1, 0.001f, 0.5f });
            rows.push_back ({ p + "dryWet", n + " Dry/Wet", 0, 1, 0.001f, 0.35f });
        }

        return rows;
    }

    // Looks a parameter up by ID through apvts. A missing ID is reported as a failure that names
    // the ID.
    juce::RangedAudioParameter& parameter (ReverbPluginAudioProcessor& p, const juce::String& id)
    {
        auto* param = p.apvts.getParameter (id);
        EXPECT_NE (param, nullptr) << id;
        return *param;
    }
}

TEST (ParameterLayout, OrderIdsNamesRangesAndDefaults)
{
    ReverbPluginAudioProcessor processor;
    const auto& params = processor.getParameters();
    const auto expected = expectedLayout();

    // Both sizes are checked first, so expected can be indexed with i for every parameter.
    ASSERT_EQ (params.size(), 41);
    ASSERT_EQ ((int) expected.size(), 41);

    for (int i = 0; i < params.size(); ++i)
    {
        const auto& row = expected[(size_t) i];
        SCOPED_TRACE (row.id.toStdString());

        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (ranged, nullptr);

        EXPECT_EQ (ranged->paramID, row.id);
        // A maximum length of 100 lets the full name through uncut.
        EXPECT_EQ (ranged->getName (100), row.name);
        EXPECT_EQ (ranged->getVersionHint(), 1);
        EXPECT_TRUE (ranged->isAutomatable());
        EXPECT_EQ (ranged->getLabel(), juce::String());

        const auto& range = ranged->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, row.start);
        EXPECT_FLOAT_EQ (range.end, row.end);
        // The default is stored normalised, so it is converted back to real units before comparing
        // it with the table.
        EXPECT_FLOAT_EQ (ranged->convertFrom0to1 (ranged->getDefaultValue()), row.defaultValue);

        switch (row.kind)
        {
            case ExpectedParameter::Bool:
                EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (ranged), nullptr);
                break;
            case ExpectedParameter::Choice:
                EXPECT_NE (dynamic_cast<juce::AudioParameterChoice*> (ranged), nullptr);
                break;
            case ExpectedParameter::Float:
                EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (ranged), nullptr);
                EXPECT_FLOAT_EQ (range.interval, row.interval);
                break;
        }

        // The raw value the audio thread reads starts at the default too.
        EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue (row.id)->load(), row.defaultValue);
    }

    // ParamIDs::band must build IDs in the same "band<b>.<suffix>" form the table uses.
    EXPECT_EQ (ParamIDs::band (3, "dryWet"), "band3.dryWet");
}

// JUCE's centre-point skew is log(0.5) / log((centre − start) / (end − start)). For the
// crossovers, (1000 − 20) / 19980 gives about 0.2299. For decay, (400 − 50) / 9950 gives about
// 0.2071. Either way, a knob at half travel lands on the centre.
TEST (ParameterLayout, SkewsPutTheCentreAtMidTravel)
{
    ReverbPluginAudioProcessor processor;

    for (auto* id : { "crossoverFreq1", "crossoverFreq2", "crossoverFreq3" })
    {
        auto& p = parameter (processor, id);
        EXPECT_NEAR (p.convertFrom0to1 (0.5f), 1000.0f, 0.05f);
        EXPECT_NEAR (p.getNormalisableRange().skew, 0.22990455f, 1.0e-6f);
    }

    for (int b = 0; b < 4; ++b)
    {
        auto& p = parameter (processor, ParamIDs::band (b, "decay"));
        EXPECT_NEAR (p.convertFrom0to1 (0.5f), 400.0f, 0.02f);
        EXPECT_NEAR (p.getNormalisableRange().skew, 0.20707065f, 1.0e-6f);
    }

    // size is linear (skew 1), so half travel is 0.5.
    EXPECT_EQ (parameter (processor, "band0.size").getNormalisableRange().skew, 1.0f);
}

TEST (ParameterLayout, ValueTextRules)
{
    struct Case
    {
        juce::String (*format) (float);
        float value;
        const char* text;
    };

    // frequency rounds first and picks its unit afterwards, so 999.6 becomes 1000 and shows as
    // kHz. time picks its unit from the raw value. widthPercent maps (v − 0.5) × 200, so 0.3 gives
    // −40 and 0.25 gives −50.
    const Case cases[] {
        { ValueText::frequency, 200.0f, "200 Hz" },
        { ValueText::frequency, 999.4f, "999 Hz" },
        { ValueText::frequency, 999.5f, "1.00 kHz" },   // nearest(999.5) is 1000: ties to even
        { ValueText::frequency, 998.5f, "998 Hz" },     // and 998.5 goes down to 998
        { ValueText::frequency, 999.6f, "1.00 kHz" },
        { ValueText::frequency, 12340.0f, "12.34 kHz" },
        { ValueText::frequency, 20000.0f, "20.00 kHz" },
        { ValueText::decibels, 0.0f, "0.0 dB" },
        { ValueText::decibels, -6.0f, "-6.0 dB" },
        { ValueText::decibels, 24.0f, "24.0 dB" },
        { ValueText::milliseconds, 20.0f, "20.0 ms" },
        { ValueText::milliseconds, 0.0f, "0.0 ms" },
        { ValueText::percent, 0.35f, "35%" },
        { ValueText::percent, 1.0f, "100%" },
        { ValueText::percent, 0.0f, "0%" },
        { ValueText::time, 50.0f, "50 ms" },
        { ValueText::time, 675.0f, "675 ms" },
        { ValueText::time, 999.7f, "1000 ms" },   // the unit follows the raw value
        { ValueText::time, 999.9f, "1000 ms" },
        { ValueText::time, 1000.0f, "1.00 s" },
        { ValueText::time, 1500.0f, "1.50 s" },
        { ValueText::time, 10000.0f, "10.00 s" },
        { ValueText::widthPercent, 0.5f, "0%" },
        { ValueText::widthPercent, 0.0f, "-100%" },
        { ValueText::widthPercent, 1.0f, "100%" },
        { ValueText::widthPercent, 0.3f, "-40%" },
        { ValueText::widthPercent, 0.25f, "-50%" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.format (c.value), juce::String (c.text)) << "value " << c.value;
}

// getText takes a normalised value, so each real value is converted with convertTo0to1 first. The
// cases cover every formatter kind plus the choice names.
TEST (ParameterLayout, EachParameterShowsItsOwnText)
{
    ReverbPluginAudioProcessor processor;

    struct Case
    {
        const char* id;
        float value;
        const char* text;
    };
    const Case cases[] {
        { "crossoverFreq2", 12340.0f, "12.34 kHz" },
        { "masterOutputGainDb", -6.0f, "-6.0 dB" },
        { "band1.preDelayMs", 20.0f, "20.0 ms" },
        { "band2.size", 0.35f, "35%" },
        { "band3.decay", 1500.0f, "1.50 s" },
        { "band0.damping", 0.5f, "50%" },
        { "band1.width", 0.25f, "-50%" },
        { "band2.dryWet", 0.35f, "35%" },
        { "band3.reverbType", 2.0f, "Plate" },
        { "band3.reverbType", 8.0f, "Gated" },
    };

    for (const auto& c : cases)
    {
        auto& p = parameter (processor, c.id);
        EXPECT_EQ (p.getText (p.convertTo0to1 (c.value), 100), juce::String (c.text)) << c.id;
    }
}
