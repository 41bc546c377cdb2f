#include "state/Parameters.h"

#include "dsp/reverb/ReverbType.h"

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

        Range skewedRange (float start, float end, float centre)
        {
            Range range (start, end);
            range.setSkewForCentre (centre);
            return range;
        }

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
    }

    juce::String ParamIDs::band (int band, const juce::String& suffix)
    {
        return "band" + juce::String (band) + "." + suffix;
    }

    juce::String ValueText::frequency (float hz)
    {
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
        return juce::String (nearest (fraction * 100.0f)) + "%";
    }
    juce::String ValueText::widthPercent (float width)
    {
        return juce::String (nearest ((width - 0.5f) * 200.0f)) + "%";
    }

    juce::String ValueText::time (float ms)
    {
        // The unit switches on the raw value, so 999.7 ms still reads "1000 ms".
        if (ms >= 1000.0f)
            return juce::String (ms / 1000.0f, 2) + " s";

        return juce::String (nearest (ms)) + " ms";
    }

    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;

        const auto crossoverRange = skewedRange (20.0f, 20000.0f, 1000.0f);
        const auto gainRange = Range (-24.0f, 24.0f, 0.01f);
        const auto unitRange = Range (0.0f, 1.0f, 0.001f);

        const std::array<std::pair<const char*, float>, 3> crossovers {
            { { ParamIDs::crossoverFreq1, 200.0f }, { ParamIDs::crossoverFreq2, 1000.0f }, { ParamIDs::crossoverFreq3, 5000.0f } }
        };

        for (size_t i = 0; i < crossovers.size(); ++i)
        {
            const auto name = "Crossover " + BandDefs::names[i] + " / " + BandDefs::names[i + 1];
            layout.add (std::make_unique<juce::AudioParameterFloat> (versioned (crossovers[i].first), name, crossoverRange,
                                                                     crossovers[i].second, withText (ValueText::frequency)));
        }

        layout.add (std::make_unique<juce::AudioParameterFloat> (versioned (ParamIDs::masterInputGainDb), "Input Gain", gainRange, 0.0f,
                                                                 withText (ValueText::decibels)));
        layout.add (std::make_unique<juce::AudioParameterFloat> (versioned (ParamIDs::masterOutputGainDb), "Output Gain", gainRange, 0.0f,
                                                                 withText (ValueText::decibels)));

        for (int b = 0; b < BandDefs::count; ++b)
        {
            const auto& bandName = BandDefs::names[(size_t) b];
            auto id = [b] (const char* suffix) { return versioned (ParamIDs::band (b, suffix)); };

            layout.add (std::make_unique<juce::AudioParameterBool> (id (ParamIDs::enabled), bandName + " Reverb Enabled", true));
            layout.add (std::make_unique<juce::AudioParameterBool> (id (ParamIDs::solo), bandName + " Solo", false));
            layout.add (std::make_unique<juce::AudioParameterChoice> (id (ParamIDs::reverbType), bandName + " Reverb Type",
                                                                      juce::StringArray (ReverbTypeInfo::names, ReverbTypeInfo::count), 0));
            layout.add (std::make_unique<juce::AudioParameterFloat> (
                id (ParamIDs::preDelayMs), bandName + " Pre-Delay", Range (0.0f, 250.0f, 0.1f), 20.0f, withText (ValueText::milliseconds)));
            layout.add (std::make_unique<juce::AudioParameterFloat> (id (ParamIDs::size), bandName + " Size", unitRange, 0.5f,
                                                                     withText (ValueText::percent)));
            layout.add (std::make_unique<juce::AudioParameterFloat> (
                id (ParamIDs::decay), bandName + " Decay", skewedRange (50.0f, 10000.0f, 400.0f), 50.0f, withText (ValueText::time)));
            layout.add (std::make_unique<juce::AudioParameterFloat> (id (ParamIDs::damping), bandName + " Damping", unitRange, 0.5f,
                                                                     withText (ValueText::percent)));
            layout.add (std::make_unique<juce::AudioParameterFloat> (id (ParamIDs::width), bandName + " Width", unitRange, 0.5f,
                                                                     withText (ValueText::widthPercent)));
            layout.add (std::make_unique<juce::AudioParameterFloat> (id (ParamIDs::dryWet), bandName + " Dry/Wet", unitRange, 0.35f,
                                                                     withText (ValueText::percent)));
        }

        return layout;
    }
}
