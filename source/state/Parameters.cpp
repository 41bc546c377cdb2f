/*
 * Builds the plug-in's parameter layout and the texts hosts show for values. createParameterLayout
 * adds the crossover frequencies, then input and output gain, then every bandParameterSpecs row
 * for each band in turn, so the host's parameter order is fixed by this code and the table. Band
 * parameters take kind, range, default and text rule from their row; forRule turns the rule into
 * the matching ValueText function. Every ID gets version hint 1 through versioned.
 */
#include "state/Parameters.h"

#include "dsp/vocabulary/BandSettings.h"
#include "dsp/vocabulary/Ranges.h"

namespace vlm
{
    namespace
    {
        // The framework's float-to-int rounding: ties go to the even integer.
        int nearest (double x)
        {
            return juce::roundToInt (x);
        }

        using Range = juce::NormalisableRange<float>;

        // setSkewForCentre puts centre at half of the normalised travel; the interval stays 0, so
        // the range is continuous. For the crossovers, 1000 Hz sits at mid-travel.
        Range skewedRange (float start, float end, float centre)
        {
            Range range (start, end);
            range.setSkewForCentre (centre);
            return range;
        }

        // Wraps a float-to-text function as the float parameter's string-from-value function; the
        // maximum-length argument is ignored.
        template <typename Format>
        juce::AudioParameterFloatAttributes withText (Format format)
        {
            return juce::AudioParameterFloatAttributes().withStringFromValueFunction ([format] (float value, int)
                                                                                      { return format (value); });
        }

        juce::ParameterID versioned (const juce::String& id)
        {
            return { id, 1 };
        }

        // The ID and name come from the band index and the row: band 1 with the decay row gives
        // "band1.decay" and "Low-Mid Decay".
        std::unique_ptr<juce::RangedAudioParameter> bandParameter (int band, const BandParameterSpec& spec)
        {
            const auto id = versioned (ParamIDs::band (band, spec.suffix));
            const auto name = BandDefs::names[(size_t) band] + spec.name;

            switch (spec.kind)
            {
                case BandParameterSpec::Kind::toggle:
                    // A toggle starts on only when its default is above 0.5.
                    return std::make_unique<juce::AudioParameterBool> (id, name, spec.defaultValue > 0.5f);
                case BandParameterSpec::Kind::choice:
                    return std::make_unique<juce::AudioParameterChoice> (
                        id, name, juce::StringArray (ReverbTypeInfo::names, ReverbTypeInfo::count), (int) spec.defaultValue);
                case BandParameterSpec::Kind::number:
                    break;
            }

            // A positive centre selects the skewed range and ignores interval. The decay row
            // (centre 400) is therefore continuous, and every other number row is linear with its
            // own step.
            auto range = spec.centre > 0.0f ? skewedRange (spec.start, spec.end, spec.centre) : Range (spec.start, spec.end, spec.interval);
            // The rule is captured by value, so the lambda does not depend on the spec table's
            // row.
            return std::make_unique<juce::AudioParameterFloat> (
                id, name, range, spec.defaultValue, withText ([rule = spec.text] (float v) { return ValueText::forRule (rule, v); }));
        }
    }

    juce::String ParamIDs::band (int band, const juce::String& suffix)
    {
        return "band" + juce::String (band) + "." + suffix;
    }

    juce::String ValueText::frequency (float hz)
    {
        // Rounding comes first, so 999.6 Hz becomes 1000 and reads in kHz rather than as "1000
        // Hz".
        const auto h = nearest (hz);

        if (h < 1000)
            return juce::String (h) + " Hz";

        return juce::String ((float) h / 1000.0f, 2) + " kHz";
    }

    juce::String ValueText::decibels (float db)
    {
        return juce::String (db, 1) + " dB";
    }
    juce::String ValueText::milliseconds (float ms)
    {
        return juce::String (ms, 1) + " ms";
    }
    juce::String ValueText::percent (float fraction)
    {
        // The fraction is scaled before rounding: 0.5 reads "50%".
        return juce::String (nearest (fraction * 100.0f)) + "%";
    }
    juce::String ValueText::widthPercent (float width)
    {
        // (width - 0.5) × 200 makes 0.5 read 0%, 0.25 read -50% and 1 read +100%.
        return juce::String (nearest ((width - 0.5f) * 200.0f)) + "%";
    }

    juce::String ValueText::time (float ms)
    {
        // The unit switches on the raw value, so 999.7 ms still reads "1000 ms".
        if (ms >= 1000.0f)
            return juce::String (ms / 1000.0f, 2) + " s";

        // Below one second the value is rounded to whole milliseconds: 250.4 reads "250 ms".
        return juce::String (nearest (ms)) + " ms";
    }

    juce::String ValueText::forRule (ValueTextRule rule, float value)
    {
        switch (rule)
        {
            case ValueTextRule::milliseconds:
                return milliseconds (value);
            case ValueTextRule::percent:
                return percent (value);
            case ValueTextRule::time:
                return time (value);
            case ValueTextRule::widthPercent:
                return widthPercent (value);
            // Toggles and the choice keep their own texts, so no text is built for them here.
            case ValueTextRule::framework:
                break;
        }

        return {};
    }

    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;

        // The defaults come from a default-constructed MultibandSettings.
        constexpr MultibandSettings defaults;
        // All three crossovers share one range, skewed so that 1000 Hz is at mid-travel.
        const auto crossoverRange = skewedRange (minCrossoverHz, maxCrossoverHz, 1000.0f);
        // Both gains run from -24 to +24 dB in 0.01 dB steps.
        const auto gainRange = Range (-24.0f, 24.0f, 0.01f);

        const std::array<const char*, 3> crossovers { ParamIDs::crossoverFreq1, ParamIDs::crossoverFreq2, ParamIDs::crossoverFreq3 };

        for (size_t i = 0; i < crossovers.size(); ++i)
        {
            // Each crossover is named after the two bands it separates: i = 0 gives "Crossover Low
            // / Low-Mid".
            const auto name = "Crossover " + BandDefs::names[i] + " / " + BandDefs::names[i + 1];
            layout.add (std::make_unique<juce::AudioParameterFloat> (versioned (crossovers[i]), name, crossoverRange,
                                                                     defaults.crossoverHz[i], withText (ValueText::frequency)));
        }

        layout.add (std::make_unique<juce::AudioParameterFloat> (versioned (ParamIDs::masterInputGainDb), "Input Gain", gainRange,
                                                                 defaults.inputGainDb, withText (ValueText::decibels)));
        layout.add (std::make_unique<juce::AudioParameterFloat> (versioned (ParamIDs::masterOutputGainDb), "Output Gain", gainRange,
                                                                 defaults.outputGainDb, withText (ValueText::decibels)));

        // The layout is band-major: all of band 0's rows come first, in table order, then all of
        // band 1's, and so on.
        for (int b = 0; b < BandDefs::count; ++b)
            for (const auto& spec : bandParameterSpecs)
                layout.add (bandParameter (b, spec));

        return layout;
    }
}
