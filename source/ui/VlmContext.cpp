/*
 * Connects the surface to the processor's parameters and to the text shown for them. The frequency
 * axis maps 20 Hz to 20 kHz logarithmically onto the display's width, and its inverse clamps at
 * both ends. Context looks up every band and crossover parameter once in its constructor and reads
 * their values on each call. setCrossover turns a frequency into an x position, keeps handles from
 * overlapping and stores the frequency of that position. formatValue and parseDisplayValue convert
 * real values to text and back, and editCrossover chains parsing with setCrossover.
 */
#include "ui/VlmContext.h"
#include "ui/VlmLayout.h"

#include "PluginProcessor.h"
#include "dsp/vocabulary/Ranges.h"
#include "dsp/vocabulary/SoloRule.h"
#include "state/Parameters.h"

#include <cmath>

namespace vlm::ui
{
    namespace
    {
        float axisLeft()
        {
            return layout::r_display.getX();
        }
        float axisWidth()
        {
            return layout::r_display.getWidth();
        }
        // The display's axis spans the crossovers' range, three decades.
        constexpr float lnThreeDecades = 6.9077554f;
        // The log scale divides by ln 1000, so the axis only lines up if the range is exactly
        // three decades.
        static_assert (maxCrossoverHz == minCrossoverHz * 1000.0f);

        const char* crossoverID (int index)
        {
            // Any index other than 0 or 1 names the third crossover.
            return index == 0 ? ParamIDs::crossoverFreq1 : index == 1 ? ParamIDs::crossoverFreq2 : ParamIDs::crossoverFreq3;
        }

        float realValue (const juce::RangedAudioParameter* p)
        {
            // A missing parameter reads as 0.
            return p != nullptr ? p->convertFrom0to1 (p->getValue()) : 0.0f;
        }
    }

    float xForFrequency (float hz)
    {
        if (hz < minCrossoverHz)
            return axisLeft();

        // With the 20 Hz low end, 200 Hz is ln 10 / ln 1000, one third of the way across; anything
        // above the top sits at the right edge.
        return axisLeft() + axisWidth() * std::log (std::min (hz, maxCrossoverHz) / minCrossoverHz) / lnThreeDecades;
    }

    float frequencyForX (float x)
    {
        const auto o = (x - axisLeft()) / axisWidth();

        if (o < 0.0f)
            return minCrossoverHz;

        // Halfway across gives 20 times the square root of 1000, about 632 Hz; positions beyond
        // either edge clamp.
        return minCrossoverHz * std::pow (maxCrossoverHz / minCrossoverHz, std::min (o, 1.0f));
    }

    //==============================================================================
    Context::Context (ReverbPluginAudioProcessor& p) : processor (p)
    {
        // Every band gets one slot per spec row; an ID the processor lacks leaves that slot null.
        for (size_t b = 0; b < bandParameters.size(); ++b)
            for (size_t s = 0; s < bandParameterSpecs.size(); ++s)
                bandParameters[b][s] = parameter (ParamIDs::band ((int) b, bandParameterSpecs[s].suffix));

        for (int k = 0; k < 3; ++k)
            crossoverParameters[(size_t) k] = parameter (crossoverID (k));
    }

    juce::RangedAudioParameter* Context::parameter (const juce::String& id) const
    {
        return processor.apvts.getParameter (id);
    }

    juce::RangedAudioParameter* Context::bandParameter (int band, const juce::String& suffix) const
    {
        const auto row = bandParameterIndex (suffix.toRawUTF8());

        // A suffix not in the spec table gives row -1, which is refused here together with any
        // out-of-range band.
        if (band < 0 || band >= BandDefs::count || row < 0)
            return nullptr;

        return bandParameters[(size_t) band][(size_t) row];
    }

    juce::RangedAudioParameter* Context::crossoverParameter (int index) const
    {
        return index >= 0 && index < 3 ? crossoverParameters[(size_t) index] : nullptr;
    }

    float Context::bandValue (int band, const juce::String& suffix) const
    {
        return realValue (bandParameter (band, suffix));
    }

    int Context::typeOf (int band) const
    {
        // Rounded and clamped, so any stored value names a valid algorithm.
        return juce::jlimit (0, ReverbTypeInfo::count - 1, juce::roundToInt (bandValue (band, ParamIDs::reverbType)));
    }

    bool Context::bandEnabled (int band) const
    {
        // Switches are read as on above half their real value.
        return bandValue (band, ParamIDs::enabled) > 0.5f;
    }
    bool Context::bandSolo (int band) const
    {
        return bandValue (band, ParamIDs::solo) > 0.5f;
    }

    bool Context::audible (int band) const
    {
        if (! bandEnabled (band))
            return false;

        // Every band's solo is gathered because whether this band is heard depends on the solos of
        // the others.
        std::array<bool, BandDefs::count> soloed {};

        for (int b = 0; b < BandDefs::count; ++b)
            soloed[(size_t) b] = bandSolo (b);

        return audibleBands (soloed)[(size_t) band];
    }

    float Context::crossover (int index) const
    {
        // Same mapping as crossoverID: an out-of-range index reads the third point.
        return realValue (crossoverParameters[index == 0 || index == 1 ? (size_t) index : 2]);
    }

    void Context::setCrossover (int index, float hz)
    {
        // Outside 0..2 there is no crossover to move, and NaN has no nearest position.
        if (index < 0 || index > 2 || std::isnan (hz))
            return;

        auto* param = crossoverParameters[(size_t) index];

        if (param == nullptr)
            return;

        // Handles may touch but not overlap, and the outer ones stay wholly on the glass.
        const auto hw = layout::r_handle0.getWidth();
        // The lower bound is the neighbour's x plus one handle width, so the two handles can at
        // most touch; the outermost one stops half a handle inside the axis.
        const auto lo = index == 0 ? axisLeft() + hw / 2.0f : xForFrequency (crossover (index - 1)) + hw;
        const auto hi = index == 2 ? axisLeft() + axisWidth() - hw / 2.0f : xForFrequency (crossover (index + 1)) - hw;

        // Neighbours set closer than two handles (by the host or a preset) swap the bounds.
        const auto x = juce::jlimit (std::min (lo, hi), std::max (lo, hi), xForFrequency (hz));

        // The stored value is the frequency at the clamped x, which can differ from the `hz` asked
        // for.
        param->setValueNotifyingHost (param->convertTo0to1 (frequencyForX (x)));
    }

    //==============================================================================
    juce::String formatValue (ParamKind kind, float value)
    {
        switch (kind)
        {
            case ParamKind::PreDelay:
                return ValueText::milliseconds (value);
            case ParamKind::Decay:
                return ValueText::time (value);
            case ParamKind::Width:
                return ValueText::widthPercent (value);
            case ParamKind::Gain:
                return ValueText::decibels (value);
            case ParamKind::Frequency:
                return ValueText::frequency (value);
            case ParamKind::Size:
            case ParamKind::Damping:
            case ParamKind::Mix:
                // These three fall through to percent text.
                break;
        }

        return ValueText::percent (value);
    }

    double parseDisplayValue (ParamKind kind, const juce::String& text)
    {
        // Trimmed and lower-cased so unit letters match in any case.
        const auto t = text.trim().toLowerCase();

        // The first number in the text: anything before it is skipped, a leading minus belongs
        // to it, and the first character that cannot continue it (a second minus too) ends it.
        constexpr auto numberChars = "0123456789.";
        juce::String n;

        // "-3.5 dB" gives "-3.5"; a text with no digit, point or minus leaves `n` empty, which
        // reads as 0.
        if (const auto start = t.indexOfAnyOf ("0123456789.-"); start >= 0)
        {
            const auto rest = t.substring (start);
            n = rest[0] == '-' ? "-" + rest.substring (1).initialSectionContainingOnly (numberChars)
                               : rest.initialSectionContainingOnly (numberChars);
        }

        const auto v = n.getDoubleValue();

        switch (kind)
        {
            case ParamKind::PreDelay:
                return v;
            case ParamKind::Decay:
                // "2.5 s" gives 2500 ms, "40 ms" gives 40, and a bare number is taken as
                // milliseconds.
                return t.contains ("ms") ? v : t.containsChar ('s') ? v * 1000.0 : v;
            case ParamKind::Width:
                // Percent around neutral: -100 gives 0, 0 gives 0.5 and 100 gives 1.
                return v / 200.0 + 0.5;
            case ParamKind::Gain:
                return v;
            case ParamKind::Frequency:
                // "1.5k" or "1.5 kHz" gives 1500 Hz.
                return t.containsChar ('k') ? v * 1000.0 : v;
            case ParamKind::Size:
            case ParamKind::Damping:
            case ParamKind::Mix:
                break;
        }

        // The remaining kinds are typed as percent: "50" gives 0.5.
        return v / 100.0;
    }

    std::function<void (const juce::String&)> editCrossover (Context& context, int index)
    {
        // The callback holds a reference to `context`, so the context must outlive it.
        return [&context, index] (const juce::String& s)
        {
            // Limited to the axis range before setCrossover applies the spacing rule.
            const auto hz = juce::jlimit ((double) minCrossoverHz, (double) maxCrossoverHz, parseDisplayValue (ParamKind::Frequency, s));
            context.setCrossover (index, (float) hz);
            };
    }
}
